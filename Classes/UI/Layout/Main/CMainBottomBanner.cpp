/*
 * Implements the bottom navigation bar. A tap reaches onMenu through _onMenu. onMenu lets the
 * delegate veto it, maps the button tag to a page id, and records the current page and repeat
 * taps. It then asks the running main scene to start that page. The four badges follow data-centre
 * state: onInit sets them on each enter, and the subscribed events refresh them. The layer and all
 * bound buttons share one touch priority and enabled state, pushed down together by
 * setTouchPriority and setTouchEnabled.
 */
#include "Main/CMainBottomBanner.h"

#include "CRookieGuide.h"
#include "LayoutMember.h"
#include "Main/BattleIntent.h"
#include "Main/CMainScene.h"
#include "PageSubscriptions.h"
#include "TSToast.h"

#include "BubbleCenter.h"
#include "DataCenter.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <array>
#include <cstring>

using namespace engine;
using namespace engine::extension;

namespace {
// Subscribed in onEnter and withdrawn in onExit; notifyEvent handles these four and ignores
// anything else.
const NOTIFY_TYPE kEvents[] = {NOTIFY_BEST_EQUIP_BUBBLE, NOTIFY_EQUIP_CHANGED, NOTIFY_LEVEL_CHANGED,
                               NOTIFY_FIGHT_GUIDE_6};
} // namespace

CMainBottomBanner* CMainBottomBanner::create()
{
    return createLayoutNode<CMainBottomBanner>();
}

// Releases each of the eleven members bound in onAssignCCBMemberVariable; a member added there
// needs a release here. The delegate is not owned and is not released.
CMainBottomBanner::~CMainBottomBanner()
{
    releaseLayoutMember(m_pccbBackground);
    releaseLayoutMember(m_pccbBtnHome);
    releaseLayoutMember(m_pccbBtnBattle);
    releaseLayoutMember(m_pccbBtnSkill);
    releaseLayoutMember(m_pccbBtnEquip);
    releaseLayoutMember(m_pccbBtnBag);
    releaseLayoutMember(m_pccbBtnMercenary);
    releaseLayoutMember(m_pEquipBubble);
    releaseLayoutMember(m_pMercenaryBubble);
    releaseLayoutMember(m_pBagBubble);
    releaseLayoutMember(m_pSkillBubble);
}

// Looks up a badge by its layout name; any other name, a button's included, gives null.
CCNode* CMainBottomBanner::getBubble(const char* name) const
{
    if (std::strcmp(name, "equip_bubble") == 0) {
        return m_pEquipBubble;
    }
    if (std::strcmp(name, "mercenary_bubble") == 0) {
        return m_pMercenaryBubble;
    }
    if (std::strcmp(name, "bag_bubble") == 0) {
        return m_pBagBubble;
    }
    if (std::strcmp(name, "skill_bubble") == 0) {
        return m_pSkillBubble;
    }
    return nullptr;
}

int CMainBottomBanner::_getPageFromTag(int tag)
{
    // Button tags 1 to 6 map to the six pages, and any other tag falls back to the main frame.
    // Tags 4 and 5 also hide their badge as soon as the tag is mapped.
    switch (tag) {
    case 1:
        return CCB_ID_MAIN_FRAME;
    case 2:
        return CCB_ID_BATTLE_PAGE;
    case 3:
        return CCB_ID_EQUIPMENT_PAGE;
    case 4:
        if (m_pBagBubble != nullptr) {
            m_pBagBubble->setVisible(false);
        }
        return CCB_ID_BACK_PACK_PAGE;
    case 5:
        if (m_pSkillBubble != nullptr) {
            m_pSkillBubble->setVisible(false);
        }
        return CCB_ID_OCCUPATION_PAGE;
    case 6:
        return CCB_ID_MERCENARY_PAGE;
    default:
        return CCB_ID_MAIN_FRAME;
    }
}

void CMainBottomBanner::_onMenu(CCObject* sender, unsigned int /*event*/)
{
    // A sender that is not a node becomes null, and onMenu then returns.
    onMenu(dynamic_cast<CCNode*>(sender));
}

void CMainBottomBanner::onMenu(CCNode* sender)
{
    if (sender == nullptr) {
        return;
    }
    // Without a delegate every tap goes on; with one, false drops the tap before any state
    // changes.
    if (m_pBannerDelegate != nullptr && !m_pBannerDelegate->onJobPointCallBack(sender)) {
        return;
    }
    const int page = _getPageFromTag(sender->getTag());
    const int previous = m_nCurPage;
    // The first tap records the page, and a tap on another page records it and clears the repeat
    // flag. A tap on the current page sets the flag only for the occupation and mercenary pages.
    // E.g. mercenary then mercenary: the second tap sets m_bSamePage and returns at the check
    // below. Home then home starts home again.
    if (m_nCurPage == 0) {
        m_nCurPage = page;
    } else if (m_nCurPage != page) {
        m_nCurPage = page;
        m_bSamePage = false;
    } else if (page == CCB_ID_OCCUPATION_PAGE || page == CCB_ID_MERCENARY_PAGE) {
        m_bSamePage = true;
    }
    // The level check comes after the bookkeeping, so a refused tap must undo it.
    if (page == CCB_ID_MERCENARY_PAGE &&
        CDataCenter::getInstance()->getPlayerDataCenter()->getLevel() < kMercenaryLevel) {
        // A refused tap chose nothing: the record keeps the page last really chosen, so the
        // first tap after reaching the level is not taken for a repeat.
        m_nCurPage = previous;
        m_bSamePage = false;
        // Shown for 2 seconds in white.
        TSToast::showToast("15级开放伙伴", 2.0f, ccc3(255, 255, 255));
        return;
    }
    _Battle_Intent intent;
    intent.type = 1;
    // Only the battle page gets page data, type 1 (the battle log). The intent lives on this
    // stack, so startLayer must use it during the call.
    void* data = page == CCB_ID_BATTLE_PAGE ? &intent : nullptr;
    // A repeated occupation or mercenary tap ends here, without starting the page again.
    if (m_bSamePage) {
        return;
    }
    // Reaching the battle page while the fight guide is at step 7 removes the guide pointer from
    // this banner.
    if (m_nCurPage == CCB_ID_BATTLE_PAGE && CRookieGuide::getGuidStep(CRookieGuide::kFightGuide) == 7) {
        CRookieGuide::getInstance()->removeRookieGuid(this);
    }
    // With no running main scene, the tap changes only the recorded page.
    if (CMainScene* scene = CMainScene::running()) {
        // A switch may drop this banner's page neighbours, never the banner: it lives with the scene.
        scene->startLayer(page, data);
    }
}

void CMainBottomBanner::onEnter()
{
    CCLayer::onEnter();
    // Calls the override below, so the six buttons share priority 0 with the layer.
    setTouchPriority(kTouchPriority);
    registerPageEvents(kEvents, this);
    // Badges are recomputed on each enter.
    onInit();
}

void CMainBottomBanner::onExit()
{
    CCLayer::onExit();
    withdrawPageEvents(kEvents, this);
}

void CMainBottomBanner::onInit()
{
    updateBagBubble();
    // Runs on every enter, so each time the whole bag is announced again as added equipment.
    loginBagEquipNotify();
    updateEquipBubble();
    updateSkillBubble();
}

void CMainBottomBanner::updateBagBubble()
{
    if (m_pBagBubble == nullptr) {
        return;
    }
    CDataCenter* data = CDataCenter::getInstance();
    // Full when the bag holds at least the pocket size, e.g. 40 of 40 or 41 of 40; the refine
    // badge follows the same flag.
    const bool full = data->getEquipDataCenter()->bag_size() >= data->getPlayerDataCenter()->getPocketSize();
    m_pBagBubble->setVisible(full);
    CBubbleCenter::getInstance()->setRefineBubbleVisible(full);
    if (full) {
        // Broadcast only when full; a bag that stops being full hides the badges without an event.
        CNotificationCenter::getInstance()->notify(NOTIFY_BAG_BUBBLE, nullptr);
    }
}

void CMainBottomBanner::updateEquipBubble()
{
    if (m_pEquipBubble != nullptr) {
        m_pEquipBubble->setVisible(CBubbleCenter::getInstance()->isHasLeadBestEquip());
    }
}

void CMainBottomBanner::updateSkillBubble()
{
    if (m_pSkillBubble != nullptr) {
        // Shown for any nonzero count of remaining job points.
        m_pSkillBubble->setVisible(CDataCenter::getInstance()->getJobPointData()->getSurPoint() != 0);
    }
}

void CMainBottomBanner::loginBagEquipNotify()
{
    EquipData* equip = CDataCenter::getInstance()->getEquipDataCenter();
    EQUIP_CHANGED changed;
    changed.added = true;
    // Collects the ids of bag equipment. An index whose id has no EquipInfo is skipped, so the
    // list can be shorter than bag_size().
    for (int i = 0; i < equip->bag_size(); ++i) {
        if (const EquipInfo* info = equip->getByID(equip->getByIndex_bag(i))) {
            changed.ids.push_back(info->equipid());
        }
    }
    CNotificationCenter::getInstance()->notify(NOTIFY_EQUIP_CHANGED, &changed);
}

void CMainBottomBanner::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    switch (type) {
    case NOTIFY_BEST_EQUIP_BUBBLE:
        updateEquipBubble();
        if (m_pMercenaryBubble != nullptr) {
            m_pMercenaryBubble->setVisible(CBubbleCenter::getInstance()->isHasMercenaryBestEquip());
        }
        break;
    case NOTIFY_EQUIP_CHANGED:
        updateBagBubble();
        break;
    case NOTIFY_LEVEL_CHANGED:
        // A level change shows the skill badge without checking job points; updateSkillBubble
        // recomputes it on the next enter.
        if (m_pSkillBubble != nullptr) {
            m_pSkillBubble->setVisible(true);
        }
        break;
    case NOTIFY_FIGHT_GUIDE_6:
        if (m_pccbBtnBattle != nullptr) {
            // Points the fight guide at the battle button's position, passing this banner along.
            CRookieGuide::getInstance()->setGuidPos(m_pccbBtnBattle->getPosition(), this, 0);
        }
        break;
    default:
        break;
    }
}

bool CMainBottomBanner::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    if (m_pccbBackground == nullptr || m_pccbBackground->getParent() == nullptr) {
        return false;
    }
    // The touch is converted into the background's parent space, the space its bounding box is
    // measured in.
    const CCPoint local = m_pccbBackground->getParent()->convertToNodeSpace(pTouch->getLocation());
    // Claims only touches inside the background; others return false and go on to lower-priority
    // handlers.
    return m_pccbBackground->boundingBox().containsPoint(local);
}

void CMainBottomBanner::registerWithTouchDispatcher()
{
    // Registers at the layer's current priority and swallows the touches it claims, so taps on the
    // bar do not reach what lies beneath it.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), true);
}

void CMainBottomBanner::setTouchEnabled(bool value)
{
    CCLayer::setTouchEnabled(value);
    // Each bound button follows the layer, and unbound ones are skipped.
    for (CCControlButton* button :
         {m_pccbBtnHome, m_pccbBtnBattle, m_pccbBtnSkill, m_pccbBtnEquip, m_pccbBtnBag, m_pccbBtnMercenary}) {
        if (button != nullptr) {
            button->setTouchEnabled(value);
        }
    }
}

void CMainBottomBanner::setTouchPriority(int priority)
{
    CCLayer::setTouchPriority(priority);
    // Each bound button follows the layer, and unbound ones are skipped.
    for (CCControlButton* button :
         {m_pccbBtnHome, m_pccbBtnBattle, m_pccbBtnSkill, m_pccbBtnEquip, m_pccbBtnBag, m_pccbBtnMercenary}) {
        if (button != nullptr) {
            button->setTouchPriority(priority);
        }
    }
}

SEL_MenuHandler CMainBottomBanner::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CMainBottomBanner::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only "onMenu" resolves, and onMenu tells the buttons apart by tag.
    if (pTarget == this && std::strcmp(pSelectorName, "onMenu") == 0) {
        return cccontrol_selector(CMainBottomBanner::_onMenu);
    }
    return nullptr;
}

bool CMainBottomBanner::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CMainBottomBanner";
    const char* name = pMemberVariableName;
    // Binds the eleven members by layout name; getBubble uses the same four badge names.
    return bindLayoutMember(page, "background", name, pNode, m_pccbBackground) ||
           bindLayoutMember(page, "btnHome", name, pNode, m_pccbBtnHome) ||
           bindLayoutMember(page, "btnBattle", name, pNode, m_pccbBtnBattle) ||
           bindLayoutMember(page, "btnSkill", name, pNode, m_pccbBtnSkill) ||
           bindLayoutMember(page, "btnEquip", name, pNode, m_pccbBtnEquip) ||
           bindLayoutMember(page, "btnBag", name, pNode, m_pccbBtnBag) ||
           bindLayoutMember(page, "btnMercenary", name, pNode, m_pccbBtnMercenary) ||
           bindLayoutMember(page, "equip_bubble", name, pNode, m_pEquipBubble) ||
           bindLayoutMember(page, "mercenary_bubble", name, pNode, m_pMercenaryBubble) ||
           bindLayoutMember(page, "bag_bubble", name, pNode, m_pBagBubble) ||
           bindLayoutMember(page, "skill_bubble", name, pNode, m_pSkillBubble);
}

void CMainBottomBanner::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
