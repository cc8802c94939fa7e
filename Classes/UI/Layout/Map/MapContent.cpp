/*
 * Shows one row of the world map and turns its three buttons into requests and page switches. The
 * map page fills the row through the setters. The layout loader binds the retained labels, sprites
 * and buttons through onAssignCCBMemberVariable and the handlers through
 * onResolveCCBCCControlSelector. Enter sends a map change when the row's map is not the player's
 * current one, then opens the battle page. Challenge either fights, runs the guide prompt first,
 * opens a boss ticket's info or shows a toast, while sweep only sends a request. m_bGuidView, set
 * by setGuidView, decides whether a challenge goes through the guide prompt, which is held in
 * m_pGuidePrompt until it ends or the row is destroyed.
 */
#include "Map/MapContent.h"

#include "BattlePage/CBattlePage.h"
#include "CRookieGuide.h"
#include "LayoutMember.h"
#include "Main/CMainScene.h"
#include "Backpack/GoodsInfoPopUp.h"
#include "SceneManager.h"
#include "RowScrollGuard.h"
#include "TSToast.h"

#include "DataCenter.h"
#include "Network/NetworkCenter.h"

#include "Battle.pb.h"
#include "Props.pb.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"

#include <cstring>
#include <string>

using namespace engine;
using namespace engine::extension;

namespace {

// Player data is read here at the moment of each click, so a row filled earlier still sees the
// current map and boss counts.
CPlayerData* mapContentPlayer()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

} // namespace

CMapContent* CMapContent::create()
{
    return createLayoutNode<CMapContent>();
}

// The prompt is let go first so a prompt outliving the row has its callback cleared and cannot
// reach onGuidEndCallBack on it; each bound layout member is then released once.
CMapContent::~CMapContent()
{
    _dropGuidePrompt();
    releaseLayoutMember(m_pBackground);
    releaseLayoutMember(m_pMapBg);
    releaseLayoutMember(m_pName);
    releaseLayoutMember(m_pMonsterLv);
    releaseLayoutMember(m_pHangUp);
    releaseLayoutMember(m_pNewMap);
    releaseLayoutMember(m_pHelpRoot);
    releaseLayoutMember(m_pSweepButton);
    releaseLayoutMember(m_pChallengeButton);
}

// ---- setters of the map page ----

void CMapContent::setName(const char* name)
{
    // Each setter checks its member because a layout without that named node leaves it null, and
    // the call then does nothing.
    if (m_pName != nullptr) {
        m_pName->setString(name);
    }
}

void CMapContent::setMonsterLv(const char* level)
{
    if (m_pMonsterLv != nullptr) {
        m_pMonsterLv->setString(level);
    }
}

void CMapContent::setBackGround(const char* file)
{
    // A picture that can't be loaded leaves the one shown.
    if (m_pMapBg != nullptr) {
        m_pMapBg->initWithFile(file);
    }
}

void CMapContent::setMapBgColor(ccColor3B colour)
{
    if (m_pBackground != nullptr) {
        m_pBackground->setColor(colour);
    }
}

void CMapContent::showHangupText()
{
    setVisibleIf(m_pHangUp, true);
}

void CMapContent::hideHanupText()
{
    setVisibleIf(m_pHangUp, false);
}

void CMapContent::showNewMapText()
{
    setVisibleIf(m_pNewMap, true);
}

void CMapContent::hideNewMapText()
{
    setVisibleIf(m_pNewMap, false);
}

void CMapContent::showBottomHelpTip()
{
    setVisibleIf(m_pHelpRoot, true);
}

void CMapContent::hideBottomHelpTip()
{
    setVisibleIf(m_pHelpRoot, false);
}

void CMapContent::setSweepBossVisible(bool visible)
{
    setVisibleIf(m_pSweepButton, visible);
}

void CMapContent::setChallengeVisible(bool visible)
{
    setVisibleIf(m_pChallengeButton, visible);
}

void CMapContent::setGuidView(bool on)
{
    // The old pointer is removed whatever on is, so a refill never stacks two pointers and a call
    // with false turns the guide fully off.
    removeChildByTag(CRookieGuide::kPointerTag);
    // The list reuses its cells: one refilled for another map must not keep the guide.
    m_bGuidView = false;
    if (m_pChallengeButton == nullptr || !on) {
        return;
    }
    m_bGuidView = true;
    // The pointer sits kGuidePointerDrop below the challenge button: a button at y 120 puts it at
    // y 80.
    CCPoint point = m_pChallengeButton->getPosition();
    point.y -= kGuidePointerDrop;
    CRookieGuide::getInstance()->setGuidPos(point, this, 1);
}

// ---- buttons ----

void CMapContent::onEnterBattlePageClick(CCObject* sender, unsigned int event)
{
    // passRowScrollGuard decides whether this event runs the action; any other event returns here
    // with nothing sent.
    if (!passRowScrollGuard(this, sender, event)) {
        return;
    }
    // The change-map request goes only when this row's map differs from the player's; its reply is
    // not awaited, so the battle page opens at once either way.
    if (mapContentPlayer()->getMapId() != static_cast<int>(m_nMapId)) {
        OPChangeMapId request;
        request.set_mapid(static_cast<int>(m_nMapId));
        CNetworkCenter::getInstance()->send(kChangeMapRequest, &request, false, false);
    }
    CMainScene* scene = CMainScene::running();
    if (scene == nullptr) {
        return;
    }
    // Switching pages removes the map page and this cell with it: the title is taken first and
    // the cell kept alive to the end of the handler.
    const std::string title = m_pName != nullptr ? m_pName->getString() : std::string();
    retain();
    scene->startLayer(CCB_ID_BATTLE_PAGE, nullptr);
    // The battle page is read back from the scene after the switch; when it is missing or of
    // another type the title is not set.
    if (auto* battle = dynamic_cast<CBattlePage*>(scene->getBattlePage())) {
        battle->setLogViewTitle(title);
    }
    autorelease();
}

void CMapContent::onChallengeBossClick(CCObject* sender, unsigned int event)
{
    if (!passRowScrollGuard(this, sender, event)) {
        return;
    }
    // Three outcomes in order: with fights left the fight starts, or the guide prompt first; with
    // none but at least one boss ticket its info popup opens; with neither a two-second white
    // toast shows.
    if (mapContentPlayer()->getBossCountForFight() >= 1) {
        if (!m_bGuidView) {
            _startOtherLayer();
            return;
        }
        // The guide runs once: flag and pointer are cleared before the prompt opens, so a later
        // tap fights directly.
        m_bGuidView = false;
        CRookieGuide::getInstance()->removeRookieGuid(this);
        auto* prompt = dynamic_cast<CGamePrompt*>(CScenseManager::getInstance()->pushUI(
            CCB_ID_GAME_PROMPT, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE, nullptr, nullptr));
        if (prompt != nullptr) {
            // Any prompt held from before is let go first, then the new one is retained and told
            // to call this row back; its end reaches onGuidEndCallBack, which starts the fight.
            _dropGuidePrompt();
            prompt->retain();
            m_pGuidePrompt = prompt;
            prompt->setCallback(this);
            prompt->setGuidContentView(1, 11);
        }
        return;
    }
    // The ticket is looked up by kBossTicketType; a record with count 0 is handled the same as no
    // record.
    const PropsInfo* ticket = CDataCenter::getInstance()->getPropsDataCenter()->getByType(kBossTicketType, 0);
    if (ticket != nullptr && ticket->count() >= 1) {
        // The popup copies the record while it is built.
        GOODS_INFO_POPUP record;
        record.baseId = ticket->propsid();
        record.id = ticket->id();
        record.count = ticket->count();
        CScenseManager::getInstance()->pushUI(CCB_ID_GOODS_INFO_POP_UP, ZORDER_INSCENSE_TIPS,
                                              SCENSE_NODE_TAG_GOODS_INFO, &record, nullptr);
        return;
    }
    TSToast::showToast("剩余挑战Boss次数不够", 2.0f, ccc3(255, 255, 255));
}

// Ends the guide started by a challenge tap: the held prompt is released and its callback cleared
// before the fight request goes out.
void CMapContent::onGuidEndCallBack()
{
    // The prompt keeps itself alive while it calls back.
    _dropGuidePrompt();
    _startOtherLayer();
}

void CMapContent::_dropGuidePrompt()
{
    if (m_pGuidePrompt != nullptr) {
        m_pGuidePrompt->setCallback(nullptr);
        m_pGuidePrompt->release();
        m_pGuidePrompt = nullptr;
    }
}

void CMapContent::_startOtherLayer()
{
    // The fight request is sent even when no main scene is running; only the page switch needs the
    // scene.
    OPFightBoss request;
    request.set_mapid(static_cast<int>(m_nMapId));
    CNetworkCenter::getInstance()->send(kFightBossRequest, &request, false, false);
    if (CMainScene* scene = CMainScene::running()) {
        // The switch removes this cell: keep it to the end of the caller's handler.
        retain();
        scene->startLayer(CCB_ID_BATTLE_PAGE, nullptr);
        autorelease();
    }
}

void CMapContent::onSweepBossClick(CCObject* sender, unsigned int event)
{
    if (!passRowScrollGuard(this, sender, event)) {
        return;
    }
    OPSweepBoss request;
    request.set_mapid(static_cast<int>(m_nMapId));
    // Sweep only sends the request; the map page shows the sweep report when its reply arrives.
    CNetworkCenter::getInstance()->send(kSweepBossRequest, &request, true, false);
}

// ---- layout ----

SEL_MenuHandler CMapContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CMapContent::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only handlers aimed at this row are resolved, and a name must match one in the table exactly
    // to find a handler.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onChallengeBossClick", cccontrol_selector(CMapContent::onChallengeBossClick)},
        {"onSweepBossClick", cccontrol_selector(CMapContent::onSweepBossClick)},
        {"onEnterBattlePageClick", cccontrol_selector(CMapContent::onEnterBattlePageClick)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CMapContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CMapContent";
    const char* name = pMemberVariableName;
    // The || chain stops at the first bind that returns true, so each node fills at most one
    // member; false means no name here matched.
    return bindLayoutMember(page, "background", name, pNode, m_pBackground) ||
           bindLayoutMember(page, "map", name, pNode, m_pMapBg) ||
           bindLayoutMember(page, "name", name, pNode, m_pName) ||
           bindLayoutMember(page, "monster_level", name, pNode, m_pMonsterLv) ||
           bindLayoutMember(page, "hangup", name, pNode, m_pHangUp) ||
           bindLayoutMember(page, "new_map", name, pNode, m_pNewMap) ||
           bindLayoutMember(page, "help_root", name, pNode, m_pHelpRoot) ||
           bindLayoutMember(page, "btn_sweep", name, pNode, m_pSweepButton) ||
           bindLayoutMember(page, "btn_challenge", name, pNode, m_pChallengeButton);
}

// Nothing to do after loading: the map page fills every field through the setters.
void CMapContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
