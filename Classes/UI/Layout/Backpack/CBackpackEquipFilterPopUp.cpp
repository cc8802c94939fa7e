/*
 * Titles seventeen filter buttons with counts that the caller supplies, and turns a tap into a
 * stored backpack filter. The layout reader binds the buttons into m_pPartBtns and m_pQualityBtns
 * by index through the name tables, so index i stands for part or quality i + 1.
 * updateCategorizeEquipBtn writes the titles in the same order from the counts struct. A tap
 * handler finds which button sent it, writes the matching pair through
 * CBackpackPage::setFilterEquipInfo, and _chosen then tells the delegate and leaves the scene.
 */
#include "Backpack/CBackpackEquipFilterPopUp.h"

#include "Backpack/CBackpackPage.h"
#include "Equipment/EquipmentPopupTouch.h"
#include "LayoutMember.h"

#include "Common/CommonFunc.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::extension;

namespace {

// Member names and title names of the part buttons (parts 1 to 10) and the quality buttons (1 to 5).
const char* const kPartNames[CBackpackEquipFilterPopUp::kPartCount] = {
    "label_helmet",  "label_ring",     "label_belt",  "label_cuirass", "label_weapon1",
    "label_weapon2", "label_legguard", "label_shoes", "label_glove",   "label_necklace"};
// Each title table runs in step with its name table and with the counts arrays: entry i belongs to
// part, or quality, i + 1.
const char* const kPartTitles[CBackpackEquipFilterPopUp::kPartCount] = {"头盔",     "戒指", "腰带", "胸甲", "主手武器",
                                                                        "副手武器", "护腿", "鞋子", "手套", "项链"};
const char* const kQualityNames[CBackpackEquipFilterPopUp::kQualityCount] = {"label_white", "label_green", "label_blue",
                                                                             "label_purple", "label_orange"};
const char* const kQualityTitles[CBackpackEquipFilterPopUp::kQualityCount] = {"白色装备", "绿色装备", "蓝色装备",
                                                                              "紫色装备", "橙色装备"};

// "name*count".
void setTitle(CCControlButton* button, const char* name, int count)
{
    // Buttons the layout did not bind stay null and are skipped, so the counts for them are simply
    // not shown.
    if (button != nullptr) {
        button->setTitleForState(CCString::create(FormatString("%s*%d", name, count)), CONTROL_STATE_NORMAL);
    }
}

} // namespace

CBackpackEquipFilterPopUp* CBackpackEquipFilterPopUp::create()
{
    return createLayoutNode<CBackpackEquipFilterPopUp>();
}

CBackpackEquipFilterPopUp::~CBackpackEquipFilterPopUp()
{
    for (CCControlButton*& button : m_pPartBtns) {
        releaseLayoutMember(button);
    }
    for (CCControlButton*& button : m_pQualityBtns) {
        releaseLayoutMember(button);
    }
    releaseLayoutMember(m_pGodEquipBtn);
    releaseLayoutMember(m_pAllEquipBtn);
}

void CBackpackEquipFilterPopUp::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
}

void CBackpackEquipFilterPopUp::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void CBackpackEquipFilterPopUp::registerWithTouchDispatcher()
{
    // The popup swallows at kTouchPriority, and ccTouchBegan claims every touch, so nothing
    // beneath the popup is reached. The buttons, lowered to kButtonPriority, are served before
    // this handler.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CBackpackEquipFilterPopUp::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Modal: only its buttons close it.
    return true;
}

CCControlButton* CBackpackEquipFilterPopUp::partButton(int part) const
{
    // Out-of-range parts such as 0 or 11 give nullptr instead of reading past the array;
    // qualityButton does the same outside 1 to 5.
    return part >= 1 && part <= kPartCount ? m_pPartBtns[part - 1] : nullptr;
}

CCControlButton* CBackpackEquipFilterPopUp::qualityButton(int quality) const
{
    return quality >= 1 && quality <= kQualityCount ? m_pQualityBtns[quality - 1] : nullptr;
}

void CBackpackEquipFilterPopUp::updateCategorizeEquipBtn(
    const NS_CBackpackEquipFilterPopUp::_ST_FILTER_EQUIP_TYPE_COUNT& counts)
{
    for (int i = 0; i < kPartCount; ++i) {
        setTitle(m_pPartBtns[i], kPartTitles[i], counts.partCount[i]);
    }
    for (int i = 0; i < kQualityCount; ++i) {
        setTitle(m_pQualityBtns[i], kQualityTitles[i], counts.qualityCount[i]);
    }
    setTitle(m_pGodEquipBtn, "神器", counts.godCount);
    setTitle(m_pAllEquipBtn, "所有装备", counts.allCount);
}

void CBackpackEquipFilterPopUp::_chosen()
{
    // The filter is already stored when the delegate is told, so filterEquipCallBack reads the new
    // choice.
    if (m_pDelegate != nullptr) {
        m_pDelegate->filterEquipCallBack();
    }
    leaveScene(this);
}

void CBackpackEquipFilterPopUp::onPartFilterClick(CCObject* sender, unsigned int /*event*/)
{
    for (int i = 0; i < kPartCount; ++i) {
        // A sender that matches no part button leaves the previous filter in place, yet _chosen
        // still runs and the popup still closes.
        if (sender != nullptr && sender == m_pPartBtns[i]) {
            CBackpackPage::setFilterEquipInfo(FILTER_EQUIP_PART, i + 1);
            break;
        }
    }
    _chosen();
}

void CBackpackEquipFilterPopUp::onQualityFilterClick(CCObject* sender, unsigned int /*event*/)
{
    if (sender != nullptr && sender == m_pGodEquipBtn) {
        // The artifact button shares this handler with the quality buttons and stores kArtifactKey
        // (6), one past the five real qualities.
        CBackpackPage::setFilterEquipInfo(FILTER_EQUIP_QUALITY, kArtifactKey);
    } else {
        for (int i = 0; i < kQualityCount; ++i) {
            if (sender != nullptr && sender == m_pQualityBtns[i]) {
                // Quality button i stores quality i + 1, so the third button stores 3.
                CBackpackPage::setFilterEquipInfo(FILTER_EQUIP_QUALITY, i + 1);
                break;
            }
        }
    }
    _chosen();
}

void CBackpackEquipFilterPopUp::onNonFilterClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The whole-bag filter ignores its value; 0 is stored with it.
    CBackpackPage::setFilterEquipInfo(FILTER_EQUIP_ALL, 0);
    _chosen();
}

void CBackpackEquipFilterPopUp::onCloseClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Closing skips _chosen: no filter is stored and the delegate is not called, so the backpack
    // keeps its current view.
    leaveScene(this);
}

void CBackpackEquipFilterPopUp::adjustChildrenTouchPriority()
{
    setButtonPrioritiesBelow(this, 1, kButtonPriority);
}

// ---- layout ----

SEL_MenuHandler CBackpackEquipFilterPopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                          const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CBackpackEquipFilterPopUp::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                              const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    // Two layout names, onCloseClick and onClickClose, resolve to the same close handler.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onPartFilterClick", cccontrol_selector(CBackpackEquipFilterPopUp::onPartFilterClick)},
        {"onQualityFilterClick", cccontrol_selector(CBackpackEquipFilterPopUp::onQualityFilterClick)},
        {"onNonFilterClick", cccontrol_selector(CBackpackEquipFilterPopUp::onNonFilterClick)},
        {"onCloseClick", cccontrol_selector(CBackpackEquipFilterPopUp::onCloseClick)},
        {"onClickClose", cccontrol_selector(CBackpackEquipFilterPopUp::onCloseClick)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

SEL_CallFuncN CBackpackEquipFilterPopUp::onResolveCCBCCCallFuncSelector(CCObject* /*pTarget*/,
                                                                        const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CBackpackEquipFilterPopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                          CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CBackpackEquipFilterPopUp";
    for (int i = 0; i < kPartCount; ++i) {
        // Binding stops at the first name that matches. Part names are tried first, then quality
        // names, then the artifact and whole-bag buttons.
        if (bindLayoutMember(page, kPartNames[i], pMemberVariableName, pNode, m_pPartBtns[i])) {
            return true;
        }
    }
    for (int i = 0; i < kQualityCount; ++i) {
        if (bindLayoutMember(page, kQualityNames[i], pMemberVariableName, pNode, m_pQualityBtns[i])) {
            return true;
        }
    }
    return bindLayoutMember(page, "label_god", pMemberVariableName, pNode, m_pGodEquipBtn) ||
           bindLayoutMember(page, "label_all", pMemberVariableName, pNode, m_pAllEquipBtn);
}

void CBackpackEquipFilterPopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Runs on load, so every button is served before the layer's swallowing handler from the first
    // tap.
    adjustChildrenTouchPriority();
}
