/*
 * Builds the guild war panel: a scroll view holding a map of ten city nodes, plus the name of the
 * city the guild applied for. CGuildWarMapContent fills each city from the city table on every
 * entry and passes a tapped city's tag to its delegate. CGuildWarMap is that delegate. It creates
 * the map once, inside its scroll view, and records from the scroll callbacks whether a drag is
 * under way, so that a tap ending a drag opens nothing. Touch priorities are set while loading and
 * before the map enters; the bottom banner's priority is raised while the map is on screen and
 * reset to 0 when it leaves.
 */
#include "CityWar/GuildWarMap.h"

#include "Equipment/EquipmentPopupTouch.h"
#include "Guild/CGuildPage.h"
#include "Guild/GuildPopups.h"
#include "LayoutMember.h"
#include "Main/CMainScene.h"
#include "SceneManager.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

const CITY_INFOR* cityRow(int cityId)
{
    // Returns null when the table has no row for the id; every caller checks for that.
    return CResourceControl::getInstance()->getResGuildWarCity()->getCityInfor(cityId);
}

} // namespace

// ---- the map node ----

CGuildWarMapContent* CGuildWarMapContent::create()
{
    return createLayoutNode<CGuildWarMapContent>();
}

CGuildWarMapContent::~CGuildWarMapContent()
{
    // Releases each of the ten slots, whether or not the layout bound a node to it.
    for (CCNode*& city : m_pccbNodeCity) {
        releaseLayoutMember(city);
    }
}

void CGuildWarMapContent::onEnter()
{
    CCLayer::onEnter();
    // Runs on every entry, so table data loaded since the last visit is shown.
    _initCity();
    _setBannerPriority(kBannerPriority);
}

void CGuildWarMapContent::onExit()
{
    // Reset before the base exit, while the scene still holds the banner.
    _setBannerPriority(0);
    CCLayer::onExit();
}

void CGuildWarMapContent::_setBannerPriority(int priority)
{
    // Walks scene, holder, then banner; if any step is missing, or the banner is not a layer,
    // nothing changes.
    CCNode* scene = CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_MAIN_SCENE);
    CCNode* holder = scene != nullptr ? scene->getChildByTag(CMainScene::kBannerHolderTag) : nullptr;
    auto* banner = holder != nullptr ? dynamic_cast<CCLayer*>(holder->getChildByTag(CMainScene::kBannerTag)) : nullptr;
    if (banner != nullptr) {
        banner->setTouchPriority(priority);
    }
}

std::string CGuildWarMapContent::rewardCountText(int count)
{
    // Integer division truncates: 25000 gives "x2w", 19999 gives "x1w", 9999 gives "x9999". A
    // negative count never takes the "w" form.
    return count / 10000 > 0 ? FormatString("x%dw", count / 10000) : FormatString("x%d", count);
}

void CGuildWarMapContent::_initCity()
{
    for (int i = 0; i < kCities; ++i) {
        CCNode* node = m_pccbNodeCity[i];
        // Slot i holds city id i + 1: slot 0 is city 1 and slot 9 is city 10.
        const CITY_INFOR* city = cityRow(i + 1);
        if (node == nullptr || city == nullptr) {
            // A skipped city keeps the hidden state that onNodeLoaded gave it.
            continue;
        }
        setLabelString(dynamic_cast<CCLabelTTF*>(node->getChildByTag(kNameTag)), city->name);
        // A row with an empty reward cell has fewer entries: its count and picture stay as the
        // layout has them (empty and hidden).
        if (city->rewardInfo.size() > kMemberReward) {
            const REWARD_INFOR& reward = city->rewardInfo[kMemberReward];
            setLabelString(dynamic_cast<CCLabelTTF*>(node->getChildByTag(kCountTag)), rewardCountText(reward.count));
            auto* icon = dynamic_cast<CCSprite*>(node->getChildByTag(kIconTag));
            const std::string picture = cityWarRewardPicture(reward);
            // Picture names come from the downloaded tables.
            if (icon != nullptr && !picture.empty() && CCFileUtils::sharedFileUtils()->isPlainRelativeName(picture)) {
                // The icon stays visible only if the new file loaded.
                icon->setVisible(reloadSpriteFile(icon, picture));
            }
        }
        // Reached only when both the node and its row exist.
        node->setVisible(true);
    }
}

void CGuildWarMapContent::_onClickCity(CCObject* sender, unsigned int /*event*/)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    // The tapped button sits directly under its city node, whose tag is the city id.
    CCNode* city = button != nullptr ? button->getParent() : nullptr;
    if (city == nullptr || m_pDelegate == nullptr) {
        return;
    }
    m_pDelegate->onClickCity(city->getTag());
}

CCNode* CGuildWarMapContent::cityNode(int cityId) const
{
    // Ids outside 1..10 give null instead of indexing past the array.
    return cityId >= 1 && cityId <= kCities ? m_pccbNodeCity[cityId - 1] : nullptr;
}

SEL_MenuHandler CGuildWarMapContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                    const char* /*pSelectorName*/)
{
    // The layout has no menu items, so no menu selector resolves.
    return nullptr;
}

SEL_CCControlHandler CGuildWarMapContent::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Selectors named for other owners in the same layout are left to those owners.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickCity", cccontrol_selector(CGuildWarMapContent::_onClickCity)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGuildWarMapContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    for (int i = 0; i < kCities; ++i) {
        const std::string name = FormatString("city%d", i + 1);
        // Tries "city1" to "city10" in turn; the first name that matches binds the node to the
        // slot with the same number.
        if (bindLayoutMember("CGuildWarMapContent", name.c_str(), pMemberVariableName, pNode, m_pccbNodeCity[i])) {
            return true;
        }
    }
    return false;
}

void CGuildWarMapContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    for (CCNode* city : m_pccbNodeCity) {
        // Hides every city until _initCity confirms that its row exists.
        setVisibleIf(city, false);
    }
}

// ---- the panel ----

CGuildWarMap* CGuildWarMap::create()
{
    return createLayoutNode<CGuildWarMap>();
}

CGuildWarMap::~CGuildWarMap()
{
    // Releases each member bound in onAssignCCBMemberVariable, including any slot the layout never
    // filled.
    releaseLayoutMember(m_pccbBtnDetail);
    releaseLayoutMember(m_pccbBtnHelp);
    releaseLayoutMember(m_pccbBtnSmallClose);
    releaseLayoutMember(m_pccbNodeMap);
    releaseLayoutMember(m_pccbNodeMemberMsg);
    releaseLayoutMember(m_pccbNodeCityApplyed);
    releaseLayoutMember(m_pccbMapContent);
    releaseLayoutMember(m_pccbLabelApplyedName);
}

void CGuildWarMap::importData(void* data)
{
    // The guild page passes its CGuildWarMapDelegate; any other type here would be misread.
    m_pDelegate = static_cast<CGuildWarMapDelegate*>(data);
}

void CGuildWarMap::onEnter()
{
    // Enabled before the base onEnter, which then registers the panel through
    // registerWithTouchDispatcher at kTouchPriority.
    setTouchEnabled(true);
    CCLayer::onEnter();
    // The map is built only on the first entry; later entries reuse it and only refresh the
    // applied city.
    if (m_pMapNode == nullptr && m_pccbMapContent != nullptr) {
        m_pMapNode =
            dynamic_cast<CGuildWarMapContent*>(CCCBFactory::getInstance()->createCCB(CCB_ID_GUILD_WAR_MAP_CONTENT));
        if (m_pMapNode != nullptr) {
            m_pMapNode->setContent(this);
            // Set before the cities enter, so that they register once, at their own priority.
            setButtonPrioritiesBelow(m_pMapNode, 2, kCityPriority);
            // The scroll view's content takes the map's size, so it scrolls exactly across the
            // map.
            m_pccbMapContent->setContentSize(m_pMapNode->getContentSize());
            m_pccbMapContent->setBounceable(false);
            // With the panel as delegate, scrollViewDidScroll keeps m_bDragging current.
            m_pccbMapContent->setDelegate(this);
            m_pccbMapContent->addChild(m_pMapNode);
        }
    }
    _setApplyForCityInfor();
}

void CGuildWarMap::registerWithTouchDispatcher()
{
    // The final true makes the dispatcher swallow every touch this panel claims, so lower handlers
    // never see it.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CGuildWarMap::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    return claimsTouchAt(pTouch->getLocation());
}

void CGuildWarMap::_setApplyForCityInfor()
{
    // Hidden first, so a missing or unknown city never leaves a stale name on screen.
    setVisibleIf(m_pccbNodeCityApplyed, false);
    const int cityId = CDataCenter::getInstance()->getGuildData()->getApplyForCityId();
    // -1 means no city has been applied for.
    const CITY_INFOR* city = cityId != -1 ? cityRow(cityId) : nullptr;
    if (city == nullptr) {
        return;
    }
    setLabelString(m_pccbLabelApplyedName, city->name);
    setVisibleIf(m_pccbNodeCityApplyed, true);
}

void CGuildWarMap::applyForCityInGuildWar()
{
    // Called back by a city view after a sign-up, so the panel shows the new applied city.
    _setApplyForCityInfor();
}

void CGuildWarMap::onClickCity(int cityId)
{
    // A tap lifted at the end of a drag would otherwise open a city by mistake.
    if (m_bDragging) {
        return;
    }
    _openCity(cityId);
}

void CGuildWarMap::_openCity(int cityId)
{
    auto* view = dynamic_cast<CGuildWarCityView*>(
        CScenseManager::getInstance()->pushUI(CCB_ID_GUILD_CITY_POPUP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE));
    if (view != nullptr) {
        // The host reference lets the city view report a sign-up back through
        // applyForCityInGuildWar.
        view->setInfor(cityId, m_cityViewHost.ref());
    }
}

void CGuildWarMap::_onClickCity(CCObject* /*sender*/, unsigned int /*event*/)
{
    const int cityId = CDataCenter::getInstance()->getGuildData()->getApplyForCityId();
    // The applied-city button does nothing while no city is applied for.
    if (cityId != -1) {
        _openCity(cityId);
    }
}

void CGuildWarMap::_onClickHelp(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The topic travels as the pointer value itself.
    CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(kHelpTopic)), nullptr);
}

void CGuildWarMap::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The guild page shows its general face again before the panel goes.
    if (m_pDelegate != nullptr) {
        // The delegate is told first, so the guild page can restore its view while the panel still
        // exists; removal comes last.
        m_pDelegate->closeGuildWarMap();
    }
    removeFromParentAndCleanup(true);
}

void CGuildWarMap::_onClickDetail(CCObject* /*sender*/, unsigned int /*event*/)
{
    pushGuildPopup(CCB_ID_GUILD_WAR_MEMBER_SET_POPUP, nullptr);
}

void CGuildWarMap::scrollViewDidScroll(CCScrollView* view)
{
    // Refreshed on every scroll event, so the flag turns false once a scroll happens without a
    // finger drag.
    m_bDragging = view != nullptr && view->isDragging();
}

void CGuildWarMap::scrollViewDidZoom(CCScrollView* /*view*/) {}

SEL_MenuHandler CGuildWarMap::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGuildWarMap::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickHelp", cccontrol_selector(CGuildWarMap::_onClickHelp)},
        {"onClickClose", cccontrol_selector(CGuildWarMap::_onClickClose)},
        {"onClickDetail", cccontrol_selector(CGuildWarMap::_onClickDetail)},
        {"onClickCity", cccontrol_selector(CGuildWarMap::_onClickCity)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGuildWarMap::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGuildWarMap";
    const char* n = pMemberVariableName;
    return bindLayoutMember(page, "btnDetail", n, pNode, m_pccbBtnDetail) ||
           bindLayoutMember(page, "btnHelp", n, pNode, m_pccbBtnHelp) ||
           bindLayoutMember(page, "btnSmallClose", n, pNode, m_pccbBtnSmallClose) ||
           bindLayoutMember(page, "nodeMap", n, pNode, m_pccbNodeMap) ||
           bindLayoutMember(page, "nodeMemberMsg", n, pNode, m_pccbNodeMemberMsg) ||
           bindLayoutMember(page, "node_Applyed_name", n, pNode, m_pccbNodeCityApplyed) ||
           bindLayoutMember(page, "mapContent", n, pNode, m_pccbMapContent) ||
           bindLayoutMember(page, "labelttf_applyed_name", n, pNode, m_pccbLabelApplyedName);
}

void CGuildWarMap::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // The panel's buttons and those one level under a plain node: before the popups' handlers.
    setButtonPrioritiesBelow(this, 2, kButtonPriority);
    if (m_pccbMapContent != nullptr) {
        // -131 sits ahead of the cities (-130), so the scroll view can start a drag even when the
        // touch begins on a city.
        m_pccbMapContent->setTouchPriority(kScrollPriority);
    }
}
