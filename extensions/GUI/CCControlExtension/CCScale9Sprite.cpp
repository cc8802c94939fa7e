/*
 * Cuts one texture region into nine sprites that share a single batch node, and stretches the
 * edges and centre so the four corners keep their size at any content size. The frame, file, batch
 * and inset paths go through requestParts. It records the batch node, region, rotation and cap
 * insets, then marks the parts pending without cutting them. buildParts does the cutting lazily
 * and is called from visit, updatePositions, getBatchNode and getPart, so a run of changes cuts
 * only once. visit then lays the parts out through updatePositions whenever m_positionsAreDirty is
 * set. Colour, opacity and the opacity-modify flag set while parts are pending are kept on the
 * node and given to each part when it is built.
 */
#include "GUI/CCControlExtension/CCScale9Sprite.h"

#include "cocoa/CCAffineTransform.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

#include <algorithm>

namespace engine {
namespace extension {

namespace {
// Nine parts share one texture, so one batch of nine quads.
constexpr unsigned int kPartCapacity = 9;

// Shared tail of the create functions. A failed init deletes the half-built object at once and
// returns null; it was never autoreleased, so nothing else holds it. A successful one goes to the
// autorelease pool, so a caller must retain it to keep it.
template <typename T>
T* autoreleasedOrNull(T* object, bool ok)
{
    if (!ok) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// A zero rect means "not given": in requestParts a zero region takes the whole texture and zero
// insets take thirds.
bool isZero(const CCRect& rect)
{
    return rect.equals(CCRectZero);
}

// A part: a sprite of the batch's texture on `rect`; retained by the caller's field.
CCSprite* makePart(CCTexture2D* texture, const CCRect& rect, bool rotated)
{
    // Not autoreleased: the reference from new is the one the part field owns, and releaseParts
    // drops it.
    auto* sprite = new CCSprite();
    sprite->initWithTexture(texture, rect, rotated);
    return sprite;
}
} // namespace

// Part references go first, then the one held on the batch node in m_scale9Image.
CCScale9Sprite::~CCScale9Sprite()
{
    releaseParts();
    CC_SAFE_RELEASE(m_scale9Image);
}

// Each field is released and nulled, so a second call, such as buildParts after requestParts,
// finds only nulls and does nothing.
void CCScale9Sprite::releaseParts()
{
    CC_SAFE_RELEASE_NULL(m_topLeft);
    CC_SAFE_RELEASE_NULL(m_top);
    CC_SAFE_RELEASE_NULL(m_topRight);
    CC_SAFE_RELEASE_NULL(m_left);
    CC_SAFE_RELEASE_NULL(m_centre);
    CC_SAFE_RELEASE_NULL(m_right);
    CC_SAFE_RELEASE_NULL(m_bottomLeft);
    CC_SAFE_RELEASE_NULL(m_bottom);
    CC_SAFE_RELEASE_NULL(m_bottomRight);
}

// ---------------------------------------------------------------------------------------------
// Creation

CCScale9Sprite* CCScale9Sprite::create()
{
    auto* sprite = new CCScale9Sprite();
    return autoreleasedOrNull(sprite, sprite->init());
}

CCScale9Sprite* CCScale9Sprite::create(const char* file, CCRect rect, CCRect capInsets)
{
    auto* sprite = new CCScale9Sprite();
    return autoreleasedOrNull(sprite, sprite->initWithFile(file, rect, capInsets));
}

CCScale9Sprite* CCScale9Sprite::create(const char* file, CCRect rect)
{
    auto* sprite = new CCScale9Sprite();
    return autoreleasedOrNull(sprite, sprite->initWithFile(file, rect));
}

CCScale9Sprite* CCScale9Sprite::create(CCRect capInsets, const char* file)
{
    auto* sprite = new CCScale9Sprite();
    return autoreleasedOrNull(sprite, sprite->initWithFile(capInsets, file));
}

CCScale9Sprite* CCScale9Sprite::create(const char* file)
{
    auto* sprite = new CCScale9Sprite();
    return autoreleasedOrNull(sprite, sprite->initWithFile(file));
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets)
{
    auto* sprite = new CCScale9Sprite();
    return autoreleasedOrNull(sprite, sprite->initWithSpriteFrame(spriteFrame, capInsets));
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame* spriteFrame)
{
    auto* sprite = new CCScale9Sprite();
    return autoreleasedOrNull(sprite, sprite->initWithSpriteFrame(spriteFrame));
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrameName(const char* spriteFrameName, CCRect capInsets)
{
    auto* sprite = new CCScale9Sprite();
    if (!sprite->initWithSpriteFrameName(spriteFrameName, capInsets)) {
        delete sprite;
        CCLog("Could not allocate CCScale9Sprite()");
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrameName(const char* spriteFrameName)
{
    // CCRectZero insets mean thirds of the frame, as set in requestParts.
    return createWithSpriteFrameName(spriteFrameName, CCRectZero);
}

// ---------------------------------------------------------------------------------------------
// Initialisers

bool CCScale9Sprite::init()
{
    // No batch node, so nothing is cut and the anchor is left unchanged. The colour, opacity and
    // opacity-modify setters all return early until a later request supplies m_scale9Image.
    return initWithBatchNode(nullptr, CCRectZero, CCRectZero);
}

bool CCScale9Sprite::initWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, bool rotated, CCRect capInsets)
{
    // Without a batch node the sprite stays empty and init still succeeds. With one, the parts are
    // only requested, not built, and the anchor is centred.
    if (batchnode != nullptr) {
        requestParts(batchnode, rect, rotated, capInsets);
        setAnchorPoint(CCPoint(0.5f, 0.5f));
    }
    // Set either way, so the first visit lays out whatever parts exist by then.
    m_positionsAreDirty = true;
    return true;
}

bool CCScale9Sprite::initWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, CCRect capInsets)
{
    return initWithBatchNode(batchnode, rect, false, capInsets);
}

bool CCScale9Sprite::initWithFile(const char* file, CCRect rect, CCRect capInsets)
{
    // The texture cache loads or reuses the image. A null file or a failed load fails init, which
    // makes the create functions return null.
    CCTexture2D* texture = file != nullptr ? CCTextureCache::sharedTextureCache()->addImage(file) : nullptr;
    if (texture == nullptr) {
        CCLog("CCScale9Sprite: cannot load image %s", file != nullptr ? file : "(null)");
        return false;
    }
    // Every initialisation by file makes a new batch node sized for the nine parts, even when
    // several sprites use one texture.
    return initWithBatchNode(CCSpriteBatchNode::createWithTexture(texture, kPartCapacity), rect, capInsets);
}

bool CCScale9Sprite::initWithFile(const char* file, CCRect rect)
{
    return initWithFile(file, rect, CCRectZero);
}

bool CCScale9Sprite::initWithFile(CCRect capInsets, const char* file)
{
    return initWithFile(file, CCRectZero, capInsets);
}

bool CCScale9Sprite::initWithFile(const char* file)
{
    return initWithFile(file, CCRectZero, CCRectZero);
}

bool CCScale9Sprite::initWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets)
{
    // The frame's texture, region and rotation are what get cut; a frame without a texture fails
    // init.
    if (spriteFrame == nullptr || spriteFrame->getTexture() == nullptr) {
        return false;
    }
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(spriteFrame->getTexture(), kPartCapacity);
    return initWithBatchNode(batch, spriteFrame->getRect(), spriteFrame->isRotated(), capInsets);
}

bool CCScale9Sprite::initWithSpriteFrame(CCSpriteFrame* spriteFrame)
{
    return initWithSpriteFrame(spriteFrame, CCRectZero);
}

bool CCScale9Sprite::initWithSpriteFrameName(const char* spriteFrameName, CCRect capInsets)
{
    if (spriteFrameName == nullptr) {
        return false;
    }
    // Looked up in the shared frame cache, so the frame must be loaded there first; an unknown
    // name fails init and the create function logs it.
    CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName);
    if (frame == nullptr) {
        return false;
    }
    return initWithSpriteFrame(frame, capInsets);
}

bool CCScale9Sprite::initWithSpriteFrameName(const char* spriteFrameName)
{
    return initWithSpriteFrameName(spriteFrameName, CCRectZero);
}

// ---------------------------------------------------------------------------------------------
// Rebuild

bool CCScale9Sprite::updateWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, bool rotated, CCRect capInsets)
{
    // Unlike the init paths, this cuts the parts at once instead of waiting for the next visit.
    if (!requestParts(batchnode, rect, rotated, capInsets)) {
        return false;
    }
    buildParts();
    return true;
}

bool CCScale9Sprite::requestParts(CCSpriteBatchNode* batchnode, CCRect rect, bool rotated, CCRect capInsets)
{
    // Refused before any field changes, so on failure the old batch and parts stay as they were.
    if (batchnode == nullptr || batchnode->getTexture() == nullptr) {
        CCLog("CCScale9Sprite: no texture to cut");
        return false;
    }
    m_bSpriteFrameRotated = rotated;

    // Anything but the same batch node alone goes, as a rebuild always dropped every child.
    const bool batchAlone = m_scale9Image == batchnode && getChildrenCount() == 1 && batchnode->getParent() == this;
    if (!batchAlone) {
        removeAllChildrenWithCleanup(true);
    }
    releaseParts();
    // The old batch is released only when a different one arrives; the same batch passed again
    // keeps its single reference.
    if (m_scale9Image != batchnode) {
        CC_SAFE_RELEASE(m_scale9Image);
        m_scale9Image = batchnode;
        m_scale9Image->retain();
    }

    m_capInsets = capInsets;
    // A zero region means the whole texture: a 90x30 image gives rect (0,0,90,30).
    if (isZero(rect)) {
        const CCSize textureSize = m_scale9Image->getTexture()->getContentSize();
        rect = CCRect(0, 0, textureSize.width, textureSize.height);
    }
    m_spriteRect = rect;
    m_originalSize = rect.size;
    m_preferredSize = m_originalSize;
    m_capInsetsInternal = capInsets;
    // Zero insets make the centre the middle third. For a 90x30 region that is (30,10,30,10), so
    // each corner is 30x10.
    if (isZero(m_capInsetsInternal)) {
        const float w = rect.size.width;
        const float h = rect.size.height;
        m_capInsetsInternal = CCRect(w / 3, h / 3, w / 3, h / 3);
    }
    // Cutting waits for buildParts. The four setInset* calls each come through here, and the parts
    // are still cut only once, at the next visit.
    m_partsPending = true;
    m_opacityModifyRGBWaiting = false;

    // Content size becomes the region size; setCapInsets puts back the size the caller had
    // stretched to.
    setContentSize(rect.size);
    if (!batchAlone) {
        addChild(m_scale9Image);
    }
    if (m_bSpritesGenerated) {
        // What setOpacity and setColor leave behind; the parts take the values when built.
        _displayedOpacity = _realOpacity;
        _displayedColor = _realColor;
    }
    // From here on each request counts as a rebuild for the block above.
    m_bSpritesGenerated = true;
    return true;
}

void CCScale9Sprite::buildParts()
{
    // Returns at once when nothing is pending, so visit, getPart and getBatchNode can call it
    // freely.
    if (!m_partsPending || m_scale9Image == nullptr) {
        return;
    }
    m_partsPending = false;
    // The old parts leave the batch and lose their field references before the new ones are cut.
    m_scale9Image->removeAllChildrenWithCleanup(true);
    releaseParts();

    const CCRect rect = m_spriteRect;
    const bool rotated = m_bSpriteFrameRotated;
    CCTexture2D* texture = m_scale9Image->getTexture();
    const float w = rect.size.width;
    const float h = rect.size.height;

    // Insets come from layout files: clamp them so that no part has a negative size.
    const float left = std::clamp(m_capInsetsInternal.origin.x, 0.0f, std::max(w, 0.0f));
    const float centreW = std::clamp(m_capInsetsInternal.size.width, 0.0f, std::max(w - left, 0.0f));
    // Worked: w=90 with inset x=30 and width=40 gives left 30, centre 40, right 20. An inset x of
    // 100 clamps left to 90, so centre and right are both 0.
    const float right = w - (left + centreW);
    const float top = std::clamp(m_capInsetsInternal.origin.y, 0.0f, std::max(h, 0.0f));
    const float centreH = std::clamp(m_capInsetsInternal.size.height, 0.0f, std::max(h - top, 0.0f));
    // Heights run down from the region's top edge, as texture rows do, so the top part takes the
    // first rows.
    const float bottom = h - (top + centreH);

    // Where the part is stored, its rectangle inside the region, its z order in the batch and the
    // tag getPart answers to.
    struct Part {
        CCSprite** field;
        CCRect bounds;
        int z;
        int tag;
    };
    // In the order they are added to the batch node.
    Part parts[] = {
        {&m_centre, CCRect(left, top, centreW, centreH), 0, kScale9PartCentre},
        {&m_top, CCRect(left, 0, centreW, top), 1, kScale9PartTop},
        {&m_bottom, CCRect(left, top + centreH, centreW, bottom), 1, kScale9PartBottom},
        {&m_left, CCRect(0, top, left, centreH), 1, kScale9PartLeft},
        {&m_right, CCRect(left + centreW, top, right, centreH), 1, kScale9PartRight},
        {&m_topLeft, CCRect(0, 0, left, top), 2, kScale9PartTopLeft},
        {&m_topRight, CCRect(left + centreW, 0, right, top), 2, kScale9PartTopRight},
        {&m_bottomLeft, CCRect(0, top + centreH, left, bottom), 2, kScale9PartBottomLeft},
        {&m_bottomRight, CCRect(left + centreW, top + centreH, right, bottom), 2, kScale9PartBottomRight},
    };

    // For a rotated frame the part rectangles are in unrotated region space. A quarter turn, with
    // the translation built from the region's height and origin, moves them to where the texture
    // stores the region.
    CCAffineTransform turn = CCAffineTransformMakeIdentity();
    if (rotated) {
        turn = CCAffineTransformTranslate(turn, rect.size.height + rect.origin.x, rect.origin.y);
        turn = CCAffineTransformRotate(turn, 1.5707964f);
    }
    for (Part& part : parts) {
        CCRect source = part.bounds;
        if (rotated) {
            // The region is stored turned: each part keeps its size and takes the origin of
            // its turned bounding box.
            const CCRect turned = CCRectApplyAffineTransform(source, turn);
            source.origin = turned.origin;
        } else {
            // An unrotated part just shifts by the region's origin in the texture.
            source.origin.x += rect.origin.x;
            source.origin.y += rect.origin.y;
        }
        CCSprite* sprite = makePart(texture, source, rotated);
        // The colour and opacity the sprite holds: white and opaque until it had an image.
        sprite->setOpacity(_realOpacity);
        sprite->setColor(_realColor);
        // An opacity-modify setting made while parts were pending is applied here; the flag is
        // cleared once all nine are built.
        if (m_opacityModifyRGBWaiting) {
            sprite->setOpacityModifyRGB(m_bIsOpacityModifyRGB);
        }
        *part.field = sprite;
        // The batch node retains the sprite as well, so each part has two references: the field's
        // and the batch's.
        m_scale9Image->addChild(sprite, part.z, part.tag);
    }
    m_opacityModifyRGBWaiting = false;
    // New parts sit at default positions until the next updatePositions.
    m_positionsAreDirty = true;
}

void CCScale9Sprite::setSpriteFrame(CCSpriteFrame* spriteFrame)
{
    // A null frame, or one without a texture, is ignored and the current image stays.
    if (spriteFrame == nullptr || spriteFrame->getTexture() == nullptr) {
        return;
    }
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(spriteFrame->getTexture(), kPartCapacity);
    // Insets go back to zero, which means thirds. The inset fields are zeroed directly, not
    // through setInset*, so no second request runs.
    requestParts(batch, spriteFrame->getRect(), spriteFrame->isRotated(), CCRectZero);
    m_insetLeft = 0;
    m_insetTop = 0;
    m_insetRight = 0;
    m_insetBottom = 0;
}

void CCScale9Sprite::setCapInsets(CCRect capInsets)
{
    if (m_scale9Image == nullptr) {
        return;
    }
    // Kept because requestParts resets the content size to the region size.
    const CCSize contentSize = m_obContentSize;
    requestParts(m_scale9Image, m_spriteRect, m_bSpriteFrameRotated, capInsets);
    setContentSize(contentSize);
}

void CCScale9Sprite::updateCapInset()
{
    CCRect insets;
    // All four zero means CCRectZero, which requestParts turns into thirds.
    if (m_insetLeft == 0 && m_insetTop == 0 && m_insetRight == 0 && m_insetBottom == 0) {
        insets = CCRectZero;
    } else if (m_bSpriteFrameRotated) {
        insets = CCRect(m_insetBottom, m_insetLeft, m_spriteRect.size.width - m_insetRight - m_insetLeft,
                        m_spriteRect.size.height - m_insetTop - m_insetBottom);
    } else {
        // Worked: a 90x30 region with left 10, right 20, top 5 and bottom 5 gives insets
        // (10,5,60,20).
        insets = CCRect(m_insetLeft, m_insetTop, m_spriteRect.size.width - m_insetLeft - m_insetRight,
                        m_spriteRect.size.height - m_insetTop - m_insetBottom);
    }
    setCapInsets(insets);
}

void CCScale9Sprite::setInsetLeft(float insetLeft)
{
    m_insetLeft = insetLeft;
    updateCapInset();
}

void CCScale9Sprite::setInsetTop(float insetTop)
{
    m_insetTop = insetTop;
    updateCapInset();
}

void CCScale9Sprite::setInsetRight(float insetRight)
{
    m_insetRight = insetRight;
    updateCapInset();
}

void CCScale9Sprite::setInsetBottom(float insetBottom)
{
    m_insetBottom = insetBottom;
    updateCapInset();
}

// ---------------------------------------------------------------------------------------------
// Size and layout

void CCScale9Sprite::setContentSize(const CCSize& size)
{
    CCNodeRGBA::setContentSize(size);
    // Any size change is laid out again on the next visit, without cutting the parts again.
    m_positionsAreDirty = true;
}

void CCScale9Sprite::setPreferredSize(CCSize size)
{
    // The preferred size only remembers the content size set; requestParts resets it to the region
    // size.
    setContentSize(size);
    m_preferredSize = size;
}

void CCScale9Sprite::visit()
{
    // Parts are cut first so updatePositions has sprites to place. The dirty flag is cleared only
    // after they are laid out.
    buildParts();
    if (m_positionsAreDirty) {
        updatePositions();
        m_positionsAreDirty = false;
    }
    CCNodeRGBA::visit();
}

void CCScale9Sprite::updatePositions()
{
    buildParts();
    // The four corners and the centre must exist; a missing edge part is skipped below.
    if (m_topLeft == nullptr || m_topRight == nullptr || m_bottomRight == nullptr || m_bottomLeft == nullptr ||
        m_centre == nullptr) {
        return;
    }
    const CCSize size = m_obContentSize;
    // Worked: content 200x60 with 30x10 corners and a 30x10 centre leaves 140x40 to fill, so the
    // scales are 4.67 and 4 and the right column starts at x 30+140=170.
    const float sizableWidth = size.width - m_topLeft->getContentSize().width - m_topRight->getContentSize().width;
    const float sizableHeight =
        size.height - m_topLeft->getContentSize().height - m_bottomRight->getContentSize().height;

    // A centre of zero width or height (insets from a file) stretches to nothing, not to NaN.
    const CCSize centreSize = m_centre->getContentSize();
    const float horizontalScale = centreSize.width > 0 ? sizableWidth / centreSize.width : 0.0f;
    const float verticalScale = centreSize.height > 0 ? sizableHeight / centreSize.height : 0.0f;
    m_centre->setScaleX(horizontalScale);
    m_centre->setScaleY(verticalScale);

    const float rescaledWidth = centreSize.width * horizontalScale;
    const float rescaledHeight = centreSize.height * verticalScale;
    const float leftWidth = m_bottomLeft->getContentSize().width;
    const float bottomHeight = m_bottomLeft->getContentSize().height;

    // Anchoring at the lower left makes each position below a part's bottom-left corner in the
    // batch node's space.
    for (CCSprite* part :
         {m_bottomLeft, m_bottomRight, m_topLeft, m_topRight, m_left, m_right, m_bottom, m_top, m_centre}) {
        if (part != nullptr) {
            part->setAnchorPoint(CCPoint(0, 0));
        }
    }
    // The left width and bottom height come from the bottom-left corner. The columns and rows
    // beyond begin after the stretched centre.
    m_bottomLeft->setPosition(CCPoint(0, 0));
    m_bottomRight->setPosition(CCPoint(leftWidth + rescaledWidth, 0));
    m_topLeft->setPosition(CCPoint(0, bottomHeight + rescaledHeight));
    m_topRight->setPosition(CCPoint(leftWidth + rescaledWidth, bottomHeight + rescaledHeight));
    if (m_left != nullptr) {
        m_left->setPosition(CCPoint(0, bottomHeight));
        m_left->setScaleY(verticalScale);
    }
    if (m_right != nullptr) {
        m_right->setPosition(CCPoint(leftWidth + rescaledWidth, bottomHeight));
        m_right->setScaleY(verticalScale);
    }
    if (m_bottom != nullptr) {
        m_bottom->setPosition(CCPoint(leftWidth, 0));
        m_bottom->setScaleX(horizontalScale);
    }
    if (m_top != nullptr) {
        m_top->setPosition(CCPoint(leftWidth, bottomHeight + rescaledHeight));
        m_top->setScaleX(horizontalScale);
    }
    m_centre->setPosition(CCPoint(leftWidth, bottomHeight));
}

CCSpriteBatchNode* CCScale9Sprite::getBatchNode() const
{
    // The parts are the batch node's children: built before anyone looks.
    const_cast<CCScale9Sprite*>(this)->buildParts();
    return m_scale9Image;
}

CCSprite* CCScale9Sprite::getPart(int tag) const
{
    // Building first means a pending request never hands back a null part; unknown tags give null.
    const_cast<CCScale9Sprite*>(this)->buildParts();
    switch (tag) {
    case kScale9PartCentre:
        return m_centre;
    case kScale9PartTop:
        return m_top;
    case kScale9PartLeft:
        return m_left;
    case kScale9PartRight:
        return m_right;
    case kScale9PartBottom:
        return m_bottom;
    case kScale9PartTopRight:
        return m_topRight;
    case kScale9PartTopLeft:
        return m_topLeft;
    case kScale9PartBottomRight:
        return m_bottomRight;
    case kScale9PartBottomLeft:
        return m_bottomLeft;
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Colour and opacity: the parts take what the sprite is given.

unsigned char CCScale9Sprite::getOpacity()
{
    return _realOpacity;
}

void CCScale9Sprite::setOpacity(unsigned char opacity)
{
    // Without a batch node the value is dropped entirely, not stored.
    if (m_scale9Image == nullptr) {
        return;
    }
    // Stored directly: going through the cascade would come back here from updateDisplayedOpacity.
    _realOpacity = _displayedOpacity = opacity;
    // While parts are pending, storing is enough: buildParts gives each new part _realOpacity.
    if (m_partsPending) {
        return;
    }
    CCObject* child = nullptr;
    // Each RGBA child of the batch, which after a build are the nine parts, takes the value.
    CCARRAY_FOREACH(m_scale9Image->getChildren(), child)
    {
        if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(child)) {
            rgba->setOpacity(opacity);
        }
    }
}

void CCScale9Sprite::updateDisplayedOpacity(unsigned char parentOpacity)
{
    // The parent's opacity replaces the sprite's own value instead of combining with it, because
    // setOpacity stores it as both real and displayed.
    CCNodeRGBA::updateDisplayedOpacity(parentOpacity);
    setOpacity(parentOpacity);
}

const ccColor3B& CCScale9Sprite::getColor()
{
    return _realColor;
}

void CCScale9Sprite::setColor(const ccColor3B& color)
{
    if (m_scale9Image == nullptr) {
        return;
    }
    _realColor = _displayedColor = color;
    if (m_partsPending) {
        return;
    }
    CCObject* child = nullptr;
    CCARRAY_FOREACH(m_scale9Image->getChildren(), child)
    {
        if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(child)) {
            rgba->setColor(color);
        }
    }
}

void CCScale9Sprite::updateDisplayedColor(const ccColor3B& parentColor)
{
    CCNodeRGBA::updateDisplayedColor(parentColor);
    // As with opacity, the parent's colour becomes the sprite's real and displayed colour through
    // setColor.
    setColor(parentColor);
}

void CCScale9Sprite::setOpacityModifyRGB(bool bValue)
{
    if (m_scale9Image == nullptr) {
        return;
    }
    m_bIsOpacityModifyRGB = bValue;
    // Pending parts get the setting when built, through m_opacityModifyRGBWaiting.
    if (m_partsPending) {
        m_opacityModifyRGBWaiting = true;
        return;
    }
    CCObject* child = nullptr;
    CCARRAY_FOREACH(m_scale9Image->getChildren(), child)
    {
        if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(child)) {
            rgba->setOpacityModifyRGB(bValue);
        }
    }
}

bool CCScale9Sprite::isOpacityModifyRGB()
{
    return m_bIsOpacityModifyRGB;
}

} // namespace extension
} // namespace engine
