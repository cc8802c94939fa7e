/*
 * Maps a design resolution onto the frame, converts viewport and scissor rectangles between design
 * points and frame pixels, and turns platform touch reports into CCTouch sets for the touch
 * delegate. setFrameSize must run before setDesignResolutionSize, because the scales are derived
 * from the frame size; the scales and m_obDesignArea then feed every point-to-pixel conversion
 * here. Touches live in one file-wide table of CC_MAX_TOUCHES slots, tracked by a bitmask and a
 * dictionary from platform id to slot. Begin claims slots, move updates them, and end or cancel
 * release them.
 */
#include "platform/CCEGLViewProtocol.h"

#include "CCDirector.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCSet.h"
#include "platform/CCGL.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cmath>
#include <cstring>

namespace engine {

namespace {

// One set of touches for the whole program, shared by every view.
CCTouch* s_pTouches[CC_MAX_TOUCHES] = {};
// Bit i is set while slot i of s_pTouches holds a touch; only the low CC_MAX_TOUCHES bits are ever
// used.
unsigned int s_indexBitsUsed = 0;

// Platform touch id -> CCInteger holding the slot index.
CCDictionary* touchesIntergerDict()
{
    // Created on the first call and never deleted; shared by every view like the slot table.
    static CCDictionary* s_TouchesIntergerDict = new CCDictionary();
    return s_TouchesIntergerDict;
}

// Claims the lowest free slot by shifting a copy of the mask; e.g. mask 0b0101 skips bit 0 and
// returns 1, setting the mask to 0b0111. It returns -1 when all slots are taken.
int getUnUsedIndex()
{
    unsigned int temp = s_indexBitsUsed;
    for (int i = 0; i < CC_MAX_TOUCHES; i++) {
        if ((temp & 0x00000001u) == 0) {
            s_indexBitsUsed |= (1u << i);
            return i;
        }
        temp >>= 1;
    }
    return -1;
}

void removeUsedIndexBit(int index)
{
    // An out-of-range index leaves the mask untouched.
    if (index < 0 || index >= CC_MAX_TOUCHES) {
        return;
    }
    s_indexBitsUsed &= ~(1u << index);
}

} // namespace

// Scales of 1 and an unknown policy make the conversions identity and the visible size the design
// size until a design resolution is set.
CCEGLViewProtocol::CCEGLViewProtocol()
    : m_pTouchTarget(nullptr), m_szName{}, m_fPointScaleX(1.0f), m_fPointScaleY(1.0f),
      m_eResolutionPolicy(kResolutionUnKnown)
{}

CCEGLViewProtocol::~CCEGLViewProtocol() = default;

void CCEGLViewProtocol::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy)
{
    // Guards the divisions that follow.
    if (width == 0.0f || height == 0.0f) {
        return;
    }
    m_obDesignSize.setSize(width, height);

    // Example: frame 1920x1080 and design 960x640 give scaleX 2 and scaleY 1.6875; stretch and
    // unknown policies keep both.
    m_fPointScaleX = m_obScreenSize.width / m_obDesignSize.width;
    m_fPointScaleY = m_obScreenSize.height / m_obDesignSize.height;

    if (resolutionPolicy == kResolutionCropToFill) {
        // Crop with scale 2 gives a viewport of 1920x1280 at origin y -100, so the top and bottom
        // spill off the frame.
        m_fPointScaleX = m_fPointScaleY = std::fmax(m_fPointScaleX, m_fPointScaleY);
    } else if (resolutionPolicy == kResolutionFitInside) {
        // Fit with scale 1.6875 gives a viewport of 1620x1080 at origin x 150.
        m_fPointScaleX = m_fPointScaleY = std::fmin(m_fPointScaleX, m_fPointScaleY);
    } else if (resolutionPolicy == kResolutionMatchHeight) {
        m_fPointScaleX = m_fPointScaleY;
        // The design width is widened to fill the frame: ceil(1920 / 1.6875) = 1138.
        m_obDesignSize.width = std::ceil(m_obScreenSize.width / m_fPointScaleX);
    } else if (resolutionPolicy == kResolutionMatchWidth) {
        m_fPointScaleY = m_fPointScaleX;
        m_obDesignSize.height = std::ceil(m_obScreenSize.height / m_fPointScaleY);
    }

    // The design area is centred: bars or crops split evenly.
    const float viewPortW = m_obDesignSize.width * m_fPointScaleX;
    const float viewPortH = m_obDesignSize.height * m_fPointScaleY;
    m_obDesignArea.setRect((m_obScreenSize.width - viewPortW) / 2, (m_obScreenSize.height - viewPortH) / 2, viewPortW,
                           viewPortH);

    m_eResolutionPolicy = resolutionPolicy;

    // The director gets the design size after any width or height change made by the match
    // policies.
    CCDirector::sharedDirector()->updateWinSizeFromView(getDesignResolutionSize());
}

const CCSize& CCEGLViewProtocol::getDesignResolutionSize() const
{
    return m_obDesignSize;
}

const CCSize& CCEGLViewProtocol::getFrameSize() const
{
    return m_obScreenSize;
}

void CCEGLViewProtocol::setFrameSize(float width, float height)
{
    // Neither the scales nor the design area are recomputed here.
    m_obDesignSize = m_obScreenSize = CCSize(width, height);
}

CCSize CCEGLViewProtocol::getVisibleSize() const
{
    // With the crop example, the visible size is 1920/2 by 1080/2 = 960x540.
    if (m_eResolutionPolicy == kResolutionCropToFill) {
        return CCSize(m_obScreenSize.width / m_fPointScaleX, m_obScreenSize.height / m_fPointScaleY);
    }
    return m_obDesignSize;
}

CCPoint CCEGLViewProtocol::getVisibleOrigin() const
{
    if (m_eResolutionPolicy == kResolutionCropToFill) {
        // For that case, (960-960)/2 and (640-540)/2 put the origin at (0, 50).
        return CCPoint((m_obDesignSize.width - m_obScreenSize.width / m_fPointScaleX) / 2,
                       (m_obDesignSize.height - m_obScreenSize.height / m_fPointScaleY) / 2);
    }
    return CCPointZero;
}

void CCEGLViewProtocol::setTouchDelegate(EGLTouchDelegate* pDelegate)
{
    m_pTouchTarget = pDelegate;
}

void CCEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h)
{
    // Points go to pixels as point * scale + design-area origin; with the fit example, x 0 maps to
    // pixel 150.
    glViewport(static_cast<GLint>(x * m_fPointScaleX + m_obDesignArea.origin.x),
               static_cast<GLint>(y * m_fPointScaleY + m_obDesignArea.origin.y),
               static_cast<GLsizei>(w * m_fPointScaleX), static_cast<GLsizei>(h * m_fPointScaleY));
}

void CCEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h)
{
    glScissor(static_cast<GLint>(x * m_fPointScaleX + m_obDesignArea.origin.x),
              static_cast<GLint>(y * m_fPointScaleY + m_obDesignArea.origin.y),
              static_cast<GLsizei>(w * m_fPointScaleX), static_cast<GLsizei>(h * m_fPointScaleY));
}

bool CCEGLViewProtocol::isScissorEnabled()
{
    return glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
}

CCRect CCEGLViewProtocol::getScissorRect()
{
    GLfloat params[4] = {};
    glGetFloatv(GL_SCISSOR_BOX, params);
    // Inverts setScissorInPoints, turning the GL pixel box back into design points.
    const float x = (params[0] - m_obDesignArea.origin.x) / m_fPointScaleX;
    const float y = (params[1] - m_obDesignArea.origin.y) / m_fPointScaleY;
    const float w = params[2] / m_fPointScaleX;
    const float h = params[3] / m_fPointScaleY;
    return CCRect(x, y, w, h);
}

void CCEGLViewProtocol::setViewName(const char* pszViewName)
{
    // A null or empty name keeps the old one; longer names are cut to 49 characters.
    if (pszViewName != nullptr && pszViewName[0] != '\0') {
        std::strncpy(m_szName, pszViewName, sizeof(m_szName) - 1);
        m_szName[sizeof(m_szName) - 1] = '\0';
    }
}

// Each new id gets a free slot, and the slot index, not the platform id, becomes the touch id.
// Locations are converted to design points relative to the design area.
void CCEGLViewProtocol::handleTouchesBegin(int num, int ids[], float xs[], float ys[])
{
    CCSet set;
    for (int i = 0; i < num; ++i) {
        const int id = ids[i];
        const float x = xs[i];
        const float y = ys[i];

        // A finger that is already down.
        if (touchesIntergerDict()->objectForKey(id) != nullptr) {
            // A repeated begin for a down finger is ignored.
            continue;
        }
        const int unusedIndex = getUnUsedIndex();
        if (unusedIndex == -1) {
            // With every slot full, the extra finger is dropped, and its later moves and ends find
            // no entry and are skipped.
            continue;
        }
        // The slot table keeps this touch until end or cancel releases it.
        CCTouch* pTouch = s_pTouches[unusedIndex] = new CCTouch();
        pTouch->setTouchInfo(unusedIndex, (x - m_obDesignArea.origin.x) / m_fPointScaleX,
                             (y - m_obDesignArea.origin.y) / m_fPointScaleY);

        auto* pInterObj = new CCInteger(unusedIndex);
        touchesIntergerDict()->setObject(pInterObj, id);
        set.addObject(pTouch);
        // Balances the new.
        pInterObj->release();
    }

    if (set.count() == 0 || m_pTouchTarget == nullptr) {
        return;
    }
    m_pTouchTarget->touchesBegan(&set, nullptr);
}

void CCEGLViewProtocol::handleTouchesMove(int num, int ids[], float xs[], float ys[])
{
    CCSet set;
    for (int i = 0; i < num; ++i) {
        auto* pIndex = static_cast<CCInteger*>(touchesIntergerDict()->objectForKey(ids[i]));
        // Ids that never got a slot are skipped.
        if (pIndex == nullptr) {
            continue;
        }
        CCTouch* pTouch = s_pTouches[pIndex->getValue()];
        if (pTouch == nullptr) {
            // Bookkeeping out of step: deliver nothing for this event.
            return;
        }
        pTouch->setTouchInfo(pIndex->getValue(), (xs[i] - m_obDesignArea.origin.x) / m_fPointScaleX,
                             (ys[i] - m_obDesignArea.origin.y) / m_fPointScaleY);
        set.addObject(pTouch);
    }

    if (set.count() == 0 || m_pTouchTarget == nullptr) {
        return;
    }
    m_pTouchTarget->touchesMoved(&set, nullptr);
}

void CCEGLViewProtocol::getSetOfTouchesEndOrCancel(TouchPhase phase, int num, int ids[], float xs[], float ys[])
{
    CCSet set;
    for (int i = 0; i < num; ++i) {
        // The same lookup as move; unknown ids are skipped.
        auto* pIndex = static_cast<CCInteger*>(touchesIntergerDict()->objectForKey(ids[i]));
        if (pIndex == nullptr) {
            continue;
        }
        const int index = pIndex->getValue();
        CCTouch* pTouch = s_pTouches[index];
        if (pTouch == nullptr) {
            break;
        }
        pTouch->setTouchInfo(index, (xs[i] - m_obDesignArea.origin.x) / m_fPointScaleX,
                             (ys[i] - m_obDesignArea.origin.y) / m_fPointScaleY);
        set.addObject(pTouch);

        // The set holds the touch now; the table lets it go.
        pTouch->release();
        // Clearing the slot, its mask bit and the id entry lets the same platform id start a new
        // touch later.
        s_pTouches[index] = nullptr;
        removeUsedIndexBit(index);
        touchesIntergerDict()->removeObjectForKey(ids[i]);
    }

    if (m_pTouchTarget == nullptr) {
        return;
    }
    // Unlike begin and move, the receiver hears of every end and cancel, even an empty one.
    if (phase == TouchPhase::End) {
        m_pTouchTarget->touchesEnded(&set, nullptr);
    } else {
        m_pTouchTarget->touchesCancelled(&set, nullptr);
    }
}

void CCEGLViewProtocol::handleTouchesEnd(int num, int ids[], float xs[], float ys[])
{
    getSetOfTouchesEndOrCancel(TouchPhase::End, num, ids, xs, ys);
}

void CCEGLViewProtocol::handleTouchesCancel(int num, int ids[], float xs[], float ys[])
{
    getSetOfTouchesEndOrCancel(TouchPhase::Cancel, num, ids, xs, ys);
}

} // namespace engine
