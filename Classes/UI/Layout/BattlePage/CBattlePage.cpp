/*
 * Runs the idle battle loop and the chat panel of the battle page. A per-frame state machine
 * (update) and a one-second ticker (updateTimePerSecond) move through map or enemy search
 * countdowns, take a queued BattleInfo from the battle store and hand it to CBattleControl for
 * replay, play the start, win and lose animations, and loop. Four table views, for the battle log
 * and the world, guild and private chats, all use this object as data source. Each view is backed
 * by a vector of lines that own retained HTML labels. Replies in kReplies and events in kEvents
 * are registered in onEnter and withdrawn in onExit, when the dialog and popup delegates are also
 * detached.
 */
#include "BattlePage/CBattlePage.h"
#include "BattlePage/RecentSpeechListPopup.h"

#include "Battle/BattleObject.h"
#include "Battle/BattleObjectManager.h"
#include "Battle/BattleTypeHintAni.h"
#include "Battle/CBattleSearchTime.h"
#include "Battle/CBattleStartEndAni.h"
#include "Battle/LogTableCell.h"
#include "CGamePrompt.h"
#include "CRookieGuide.h"
#include "Frame/Dialog.h"
#include "LayoutMember.h"
#include "Main/BattleIntent.h"
#include "Main/CMainScene.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"
#include "TSToast.h"

// The statistics panel is its own page; until its class is built in, the page runs without it.
#include "BattlePage/BattleAccountPopUp.h"
#include "BattlePage/BattleStatisticsPopUp.h"

#include "BubbleCenter.h"
#include "Common/CommonFunc.h"
#include "Common/ResBuyCost.h"
#include "Common/ResMap.h"
#include "Common/ResVIP.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "Battle.pb.h"
#include "Chat.pb.h"
#include "Const.pb.h"

#include "CCScheduler.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "RichControls/CCHTMLLabel.h"
#include "cocoa/CCArray.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "pb/ParseBody.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

using namespace engine;
using namespace engine::extension;

namespace {

const char* const kWelcomeLine = "<p><font face = \"Font_24\" color = \"#000000\">欢迎回来!</font></p>";
// Used as format() patterns, with the search countdown as the single %d argument.
#define ENEMY_SEARCH_LINE "<p><font face = \"Font_24\" color = \"#000000\">正在为您搜索敌人...(%d)</font></p>"
#define MAP_SEARCH_LINE                                                                                                \
    "<p><font face = \"Font_24\" color = \"#000000\">正在搜索地图怪, 下一场战斗即将开始...(%d)</font></p>"
// The font name passed to every log and chat label made by _createLabel.
const char* const kChatFont = "default";
// The speak-cooldown text shown in the edit box, e.g. 5 becomes "5s".
#define SPEAK_FORMAT "%ds"

// The command ids registered with this page in onEnter and withdrawn in onExit.
const int kReplies[] = {CBattlePage::kFightBossReply, CBattlePage::kArenaBattleReply,  CBattlePage::kFastFightReply,
                        CBattlePage::kChangeMapReply, CBattlePage::kFightSetInfoReply, CBattlePage::kChatPush,
                        CBattlePage::kChatReply};
const NOTIFY_TYPE kEvents[] = {NOTIFY_COMMON_DATA, NOTIFY_FIGHT_GUIDE_8};

// The printf attribute lets the compiler check argument types against each pattern.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...)
{
    // vsnprintf cuts longer output and always ends the buffer with a terminator, so the result is
    // at most 511 bytes.
    char buffer[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

CPlayerData* player()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

BattleData* battleStore()
{
    return CDataCenter::getInstance()->getBattleDataCenter();
}

} // namespace

// ---- creation and layout ----

CBattlePage::CBattlePage()
{
    // Seeds the three chat channels' new-message flags. Broadcast channels are left unseeded;
    // getChannelFlag reads a missing entry as false.
    m_channelFlags[kChatWorld] = false;
    m_channelFlags[kChatGuild] = false;
    m_channelFlags[kChatPrivate] = false;
}

CBattlePage* CBattlePage::create()
{
    return createLayoutNode<CBattlePage>();
}

CBattlePage::~CBattlePage()
{
    // Each line took one retain when it was pushed; these loops give that reference back for every
    // list.
    for (_Battle_LogInfo& line : m_battleLogs) {
        line.label->release();
    }
    _releaseLines(m_worldLogs);
    _releaseLines(m_guildLogs);
    for (auto& entry : m_personalLogs) {
        _releaseLines(entry.second);
    }
    releaseLayoutMember(m_pLeadRoot);
    releaseLayoutMember(m_pMercenaryRoot);
    releaseLayoutMember(m_pEnemyRoot);
    releaseLayoutMember(m_pChallengeHintRoot);
    releaseLayoutMember(m_pLogTitleName);
    releaseLayoutMember(m_pBattleTypeIcon);
    releaseLayoutMember(m_pPersonalchatTitlePanel);
    releaseLayoutMember(m_pBattleLogRoot);
    releaseLayoutMember(m_pChatLogRoot);
    releaseLayoutMember(m_pChatMainPanel);
    releaseLayoutMember(m_pChatLabel);
    releaseLayoutMember(m_pBtnSpeak);
    releaseLayoutMember(m_pWorldChatBubbleFir);
    releaseLayoutMember(m_pWorldChatBubbleSec);
    releaseLayoutMember(m_pPersonalChatBubble);
    releaseLayoutMember(m_pGuildChatBubble);
    releaseLayoutMember(m_pBattleHintCCB);
    releaseLayoutMember(m_pBattleSearchTime);
    releaseLayoutMember(m_pBattleStartEndAni);
    releaseLayoutMember(m_pBattleStatistics);
    releaseLayoutMember(m_pBtnSetup);
    releaseLayoutMember(m_pBtnMap);
    releaseLayoutMember(m_pBtnFast);
    releaseLayoutMember(m_pBtnWorldChatSwitch);
    releaseLayoutMember(m_pBtnBattleLogSwitch);
    releaseLayoutMember(m_pBtnWorldChat);
    releaseLayoutMember(m_pBtnGuildChat);
    releaseLayoutMember(m_pBtnPersonalChat);
    releaseLayoutMember(m_pBtnPersonalChatLook);
}

// Clears the vector after releasing, so no line is left holding a released label.
void CBattlePage::_releaseLines(std::vector<_Chat_LogInfo>& lines)
{
    for (_Chat_LogInfo& line : lines) {
        line.label->release();
    }
    lines.clear();
}

SEL_MenuHandler CBattlePage::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CBattlePage::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Handlers are resolved only for this page's own layout.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onWorldMapClick", cccontrol_selector(CBattlePage::onWorldMapClick)},
        {"onHintClick", cccontrol_selector(CBattlePage::onHintClick)},
        {"onStatisticsClick", cccontrol_selector(CBattlePage::onStatisticsClick)},
        {"onSetupClick", cccontrol_selector(CBattlePage::onSetupClick)},
        {"onFastBattleClick", cccontrol_selector(CBattlePage::onFastBattleClick)},
        {"onSwitchWorldChatClick", cccontrol_selector(CBattlePage::onSwitchWorldChatClick)},
        {"onSwitchBattleLogClick", cccontrol_selector(CBattlePage::onSwitchBattleLogClick)},
        {"onSpeakClick", cccontrol_selector(CBattlePage::onSpeakClick)},
        {"onWorldChatClick", cccontrol_selector(CBattlePage::onWorldChatClick)},
        {"onGuildChatClick", cccontrol_selector(CBattlePage::onGuildChatClick)},
        {"onPersonalChatClick", cccontrol_selector(CBattlePage::onPersonalChatClick)},
        {"onRecentSpeechClick", cccontrol_selector(CBattlePage::onRecentSpeechClick)},
        {"onPersonalChatLookClick", cccontrol_selector(CBattlePage::onPersonalChatLookClick)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CBattlePage::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CBattlePage";
    const char* n = pMemberVariableName;
    // The chain stops at the first binding that reports a match. The names must match those in
    // member().
    return bindLayoutMember(page, "lead_root", n, pNode, m_pLeadRoot) ||
           bindLayoutMember(page, "mercenary_root", n, pNode, m_pMercenaryRoot) ||
           bindLayoutMember(page, "enemy_root", n, pNode, m_pEnemyRoot) ||
           bindLayoutMember(page, "challenge_type_ani_root", n, pNode, m_pChallengeHintRoot) ||
           bindLayoutMember(page, "map_name", n, pNode, m_pLogTitleName) ||
           bindLayoutMember(page, "battle_type_icon", n, pNode, m_pBattleTypeIcon) ||
           bindLayoutMember(page, "personalchat_title_panel", n, pNode, m_pPersonalchatTitlePanel) ||
           bindLayoutMember(page, "battlelog_root", n, pNode, m_pBattleLogRoot) ||
           bindLayoutMember(page, "chat_root", n, pNode, m_pChatLogRoot) ||
           bindLayoutMember(page, "chat_main_panel", n, pNode, m_pChatMainPanel) ||
           bindLayoutMember(page, "chat_label", n, pNode, m_pChatLabel) ||
           bindLayoutMember(page, "btn_speak", n, pNode, m_pBtnSpeak) ||
           bindLayoutMember(page, "bubble_worldchat_1", n, pNode, m_pWorldChatBubbleFir) ||
           bindLayoutMember(page, "bubble_worldchat_2", n, pNode, m_pWorldChatBubbleSec) ||
           bindLayoutMember(page, "bubble_personalchat", n, pNode, m_pPersonalChatBubble) ||
           bindLayoutMember(page, "bubble_guildchat", n, pNode, m_pGuildChatBubble) ||
           bindLayoutMember(page, "hint_ani_ccb", n, pNode, m_pBattleHintCCB) ||
           bindLayoutMember(page, "wait_time", n, pNode, m_pBattleSearchTime) ||
           bindLayoutMember(page, "start_end_tip", n, pNode, m_pBattleStartEndAni) ||
           bindLayoutMember(page, "battle_statistics", n, pNode, m_pBattleStatistics) ||
           bindLayoutMember(page, "btn_setup", n, pNode, m_pBtnSetup) ||
           bindLayoutMember(page, "btn_map", n, pNode, m_pBtnMap) ||
           bindLayoutMember(page, "btn_fastfight", n, pNode, m_pBtnFast) ||
           bindLayoutMember(page, "btn_world_chat_switch", n, pNode, m_pBtnWorldChatSwitch) ||
           bindLayoutMember(page, "btn_battle_log_switch", n, pNode, m_pBtnBattleLogSwitch) ||
           bindLayoutMember(page, "btn_world_chat", n, pNode, m_pBtnWorldChat) ||
           bindLayoutMember(page, "btn_guild_chat", n, pNode, m_pBtnGuildChat) ||
           bindLayoutMember(page, "btn_personal_chat", n, pNode, m_pBtnPersonalChat) ||
           bindLayoutMember(page, "btn_personalchat_look", n, pNode, m_pBtnPersonalChatLook);
}

bool CBattlePage::onAssignCCBCustomProperty(CCObject* /*pTarget*/, const char* /*pMemberVariableName*/,
                                            CCBValue* /*pCCBValue*/)
{
    return false;
}

// Returns the bound node for a layout name, or null for an unknown name; it uses the same names as
// onAssignCCBMemberVariable.
CCNode* CBattlePage::member(const char* name) const
{
    const std::pair<const char*, CCNode*> rows[] = {
        {"lead_root", m_pLeadRoot},
        {"mercenary_root", m_pMercenaryRoot},
        {"enemy_root", m_pEnemyRoot},
        {"challenge_type_ani_root", m_pChallengeHintRoot},
        {"map_name", m_pLogTitleName},
        {"battle_type_icon", m_pBattleTypeIcon},
        {"personalchat_title_panel", m_pPersonalchatTitlePanel},
        {"battlelog_root", m_pBattleLogRoot},
        {"chat_root", m_pChatLogRoot},
        {"chat_main_panel", m_pChatMainPanel},
        {"chat_label", m_pChatLabel},
        {"btn_speak", m_pBtnSpeak},
        {"bubble_worldchat_1", m_pWorldChatBubbleFir},
        {"bubble_worldchat_2", m_pWorldChatBubbleSec},
        {"bubble_personalchat", m_pPersonalChatBubble},
        {"bubble_guildchat", m_pGuildChatBubble},
        {"hint_ani_ccb", m_pBattleHintCCB},
        {"wait_time", m_pBattleSearchTime},
        {"start_end_tip", m_pBattleStartEndAni},
        {"battle_statistics", m_pBattleStatistics},
        {"btn_setup", m_pBtnSetup},
        {"btn_map", m_pBtnMap},
        {"btn_fastfight", m_pBtnFast},
        {"btn_world_chat_switch", m_pBtnWorldChatSwitch},
        {"btn_battle_log_switch", m_pBtnBattleLogSwitch},
        {"btn_world_chat", m_pBtnWorldChat},
        {"btn_guild_chat", m_pBtnGuildChat},
        {"btn_personal_chat", m_pBtnPersonalChat},
        {"btn_personalchat_look", m_pBtnPersonalChatLook},
    };
    for (const auto& row : rows) {
        if (std::strcmp(row.first, name) == 0) {
            return row.second;
        }
    }
    return nullptr;
}

void CBattlePage::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    // The sheets are loaded before anything looks up frames from them, such as the edit box
    // background and the battle type icons.
    frames->addSpriteFramesWithFile("ui_battle.plist");
    frames->addSpriteFramesWithFile("images2.plist");

    m_pBattleLogView = _createLogView(m_pBattleLogRoot);
    m_pWorldChatView = _createLogView(m_pChatLogRoot);
    // All three chat views are built over the same chat root, so they overlap; the code keeps at
    // most one of them visible.
    m_pGuildChatView = _createLogView(m_pChatLogRoot);
    m_pPersonalChatView = _createLogView(m_pChatLogRoot);
    setVisibleIf(m_pWorldChatView, false);
    setVisibleIf(m_pGuildChatView, false);
    setVisibleIf(m_pPersonalChatView, false);

    if (m_pChatLabel != nullptr) {
        // Falls back to an empty nine-slice sprite when the frame is missing, so the edit box is
        // still created.
        CCScale9Sprite* background = CCScale9Sprite::createWithSpriteFrameName("img_393.png");
        if (background == nullptr) {
            background = CCScale9Sprite::create();
        }
        // The edit box takes the label's size, position and anchor and is added to the label's
        // parent, so it sits exactly where the layout put the label. It stays hidden until chat
        // mode.
        m_pChatEditBox = CCEditBox::create(m_pChatLabel->getContentSize(), background);
        if (m_pChatEditBox != nullptr) {
            m_pChatEditBox->setPosition(m_pChatLabel->getPosition());
            m_pChatEditBox->setAnchorPoint(m_pChatLabel->getAnchorPoint());
            // The 45-character limit matches the placeholder text.
            m_pChatEditBox->setMaxLength(45);
            m_pChatEditBox->setPlaceHolder("请输入聊天内容(少于45字)");
            m_pChatEditBox->setPlaceholderFontColor(ccc3(255, 255, 255));
            m_pChatEditBox->setDelegate(this);
            m_pChatEditBox->setVisible(false);
            CCNode* parent = m_pChatLabel->getParent() != nullptr ? m_pChatLabel->getParent() : this;
            parent->addChild(m_pChatEditBox);
        }
    }

    if (m_pChallengeHintRoot != nullptr) {
        // dynamic_cast yields null when the factory returns another type; the hint animations are
        // then skipped.
        m_pTypeHint = dynamic_cast<CBattleTypeHintAni*>(
            CCCBFactory::getInstance()->createCCB(CCB_ID_BATTLE_TYPE_HINT_ANI, nullptr, nullptr));
        if (m_pTypeHint != nullptr) {
            m_pChallengeHintRoot->addChild(m_pTypeHint);
        }
    }
    updateLogViewTitle();
    setVisibleIf(m_pBattleStatistics, false);
    // The panel opens over the log: above the views made after the layout's nodes.
    if (m_pBattleStatistics != nullptr && m_pBattleStatistics->getParent() != nullptr) {
        m_pBattleStatistics->getParent()->reorderChild(m_pBattleStatistics, 1);
    }
    // The page starts in battle-log mode.
    _showChatMode(false);
}

CCTableView* CBattlePage::_createLogView(CCNode* root)
{
    if (root == nullptr) {
        return nullptr;
    }
    // Every view uses this page as data source and delegate, so the callbacks tell the views apart
    // by pointer.
    CCTableView* view = CCTableView::create(this, root->getContentSize());
    if (view == nullptr) {
        return nullptr;
    }
    view->setDirection(kCCScrollViewDirectionVertical);
    view->setVerticalFillOrder(kCCTableViewFillTopDown);
    view->setDelegate(this);
    // The root's position is in its parent's coordinates, so the view is added to that same
    // parent.
    view->setPosition(root->getPosition());
    // The root's own place in the tree: the views sit where the layout put their frame.
    CCNode* parent = root->getParent() != nullptr ? root->getParent() : this;
    parent->addChild(view);
    view->reloadData();
    return view;
}

// ---- life cycle ----

void CBattlePage::onEnter()
{
    CCLayer::onEnter();
    registerPageReplies(kReplies, this);
    registerPageEvents(kEvents, this);
    onInit();
}

// Runs on every onEnter: a welcome line is pushed each time, the per-frame loop and the one-second
// hint check start, and the settings are requested. The reply then rewrites the battle store's
// settings.
void CBattlePage::onInit()
{
    _pushBattleLog(kWelcomeLine);
    scheduleUpdate();
    schedule(schedule_selector(CBattlePage::_checkHintVisible), 1.0f);
    OPFightSetInfo request;
    request.set_version(0);
    CNetworkCenter::getInstance()->send(kFightSetInfoRequest, &request, true, false);
}

// CCLayer::onExit runs first; after that, every link other objects hold to this page is removed.
void CBattlePage::onExit()
{
    CCLayer::onExit();
    withdrawPageReplies(kReplies, this);
    withdrawPageEvents(kEvents, this);
    // The hint and fast-battle boxes and the recent chat popup answer this page: none may call
    // it once it has gone.
    CMessageBox::detachDelegate(this);
    CRecentSpeechListPopup::detachDelegate(this);
    unscheduleUpdate();
    // Stops any replay and drops this page's battle, so CBattleControl keeps nothing that points
    // here.
    CBattleControl::getInstance()->stopDoAction(this);
    CBattleControl::getInstance()->removeBattleInfo(this);
}

// ---- the loop ----

void CBattlePage::_onStartPerSecUpdate()
{
    // A fresh start: the first tick comes a whole second after this call.
    unschedule(schedule_selector(CBattlePage::updateTimePerSecond));
    schedule(schedule_selector(CBattlePage::updateTimePerSecond), 1.0f);
    // Tracks whether the ticker is on; _onStopPerSecUpdate clears it.
    m_bPerSecondRunning = true;
}

void CBattlePage::_onStopPerSecUpdate()
{
    unschedule(schedule_selector(CBattlePage::updateTimePerSecond));
    m_bPerSecondRunning = false;
}

// Each *_BEGIN state does its one-time work and moves to a waiting state in the same frame, so
// that work runs once. The cycle is: map search, found battle, start animation, replay, win or
// lose animation, enemy search, and so on. A search whose countdown ends with no battle goes back
// to a fresh map search through *_SEARCH_END. Which states the page starts in is set outside this
// file.
void CBattlePage::update(float /*dt*/)
{
    switch (m_eState) {
    case BATTLE_STATE_MAP_SEARCH_BEGIN:
        // A map search always starts from m_nMapSearchWait. An enemy search uses the m_nCountdown
        // set earlier, in onBattleCompleted or _onChallengeReply.
        m_nCountdown = m_nMapSearchWait;
        // Pushes a new line, which the ticker then rewrites in place each second.
        _pushBattleLog(format(MAP_SEARCH_LINE, m_nCountdown));
        _onStartPerSecUpdate();
        m_eState = BATTLE_STATE_MAP_SEARCHING;
        break;
    case BATTLE_STATE_MAP_SEARCH_END:
    case BATTLE_STATE_ENEMY_SEARCH_END:
        m_eState = BATTLE_STATE_MAP_SEARCH_BEGIN;
        break;
    case BATTLE_STATE_ENEMY_SEARCH_BEGIN:
        _pushBattleLog(format(ENEMY_SEARCH_LINE, m_nCountdown));
        if (m_pBattleSearchTime != nullptr) {
            m_pBattleSearchTime->onStart(m_nCountdown);
        }
        if (m_pTypeHint != nullptr) {
            m_pTypeHint->playSearchEnemyHintAni();
        }
        _onStartPerSecUpdate();
        m_eState = BATTLE_STATE_ENEMY_SEARCHING;
        break;
    case BATTLE_STATE_BATTLE_BEGIN: {
        // The state moves on first. The fighter roots are emptied before applyBattleObj, so the
        // new fighters added through onReceviceNewJoinBattleObj do not stack on the last battle's
        // fighters.
        m_eState = BATTLE_STATE_BATTLE_START_ANI;
        if (m_pBattleSearchTime != nullptr) {
            m_pBattleSearchTime->onStop();
        }
        if (m_pTypeHint != nullptr) {
            m_pTypeHint->stopAllHintAni();
        }
        if (m_pBattleStartEndAni != nullptr) {
            m_pBattleStartEndAni->playStartBattle();
        }
        const BattleInfo info = CBattleControl::getInstance()->findBattleInfo(this);
        setBattleTypeIcon(info.battletype());
        for (CCNode* root : {m_pLeadRoot, m_pMercenaryRoot, m_pEnemyRoot}) {
            if (root != nullptr) {
                root->removeAllChildren();
            }
        }
        CBattleObjectManager::getInstance()->applyBattleObj(this);
        CBattleControl::getInstance()->applyEnemyLogInfo(this);
        // The start animation is hidden on the next tick, so it shows for one second.
        _onStartPerSecUpdate();
        break;
    }
    case BATTLE_STATE_WIN_BEGIN: {
        m_eState = BATTLE_STATE_WIN_ANI;
        if (m_pBattleStartEndAni != nullptr) {
            m_pBattleStartEndAni->playBattleWin();
        }
        // The award is posted once per win, at WIN_BEGIN.
        _postAward(CBattleControl::getInstance()->findBattleInfo(this));
        _onStartPerSecUpdate();
        break;
    }
    case BATTLE_STATE_LOSE_BEGIN:
        m_eState = BATTLE_STATE_LOSE_ANI;
        if (m_pBattleStartEndAni != nullptr) {
            m_pBattleStartEndAni->playBattleLose();
        }
        _onStartPerSecUpdate();
        break;
    default:
        break;
    }
}

void CBattlePage::updateTimePerSecond(float /*dt*/)
{
    switch (m_eState) {
    case BATTLE_STATE_MAP_SEARCHING:
    case BATTLE_STATE_ENEMY_SEARCHING: {
        const bool enemy = m_eState == BATTLE_STATE_ENEMY_SEARCHING;
        // The countdown stops at 0. Example: from 3 the ticks show 2, 1 and 0. If no battle has
        // been found by the 0 tick, the search ends.
        if (m_nCountdown >= 1) {
            --m_nCountdown;
        }
        _rewriteNewestBattleLog(enemy ? format(ENEMY_SEARCH_LINE, m_nCountdown)
                                      : format(MAP_SEARCH_LINE, m_nCountdown));
        // A battle found on any tick, even the one that reaches 0, starts at once.
        if (acquireBattleInfo()) {
            m_eState = BATTLE_STATE_BATTLE_BEGIN;
            _onStopPerSecUpdate();
        } else if (m_nCountdown < 1) {
            // On a timeout, a pending boss or arena challenge is dropped, and the next search
            // takes any queued battle.
            m_nNextBattleType = kBattleTypeMonster;
            _onStopPerSecUpdate();
            m_eState = enemy ? BATTLE_STATE_ENEMY_SEARCH_END : BATTLE_STATE_MAP_SEARCH_END;
        }
        break;
    }
    case BATTLE_STATE_BATTLE_START_ANI:
        if (m_pBattleStartEndAni != nullptr) {
            m_pBattleStartEndAni->hide();
        }
        // The ticker keeps running during the replay but does nothing in this state until
        // onBattleCompleted stops it.
        m_eState = BATTLE_STATE_BATTLE_REPLAYING;
        CBattleControl::getInstance()->startDoAction(this);
        break;
    case BATTLE_STATE_WIN_ANI:
    case BATTLE_STATE_LOSE_ANI:
        if (m_pBattleStartEndAni != nullptr) {
            m_pBattleStartEndAni->hide();
        }
        _onStopPerSecUpdate();
        // The next frame begins the enemy search with the countdown that onBattleCompleted set.
        m_eState = BATTLE_STATE_ENEMY_SEARCH_BEGIN;
        break;
    default:
        break;
    }
}

bool CBattlePage::acquireBattleInfo()
{
    // An empty queue means no battle, whatever type is pending.
    BattleData* store = battleStore();
    if (store->battleInfoSize() == 0) {
        return false;
    }
    if (m_nNextBattleType == kBattleTypeBoss || m_nNextBattleType == kBattleTypeArena) {
        const std::deque<BattleInfo>& queue = store->getAllBattleInfo();
        // While a challenge is pending, the queue is searched from the newest entry to the oldest
        // for that type only. Queued monster battles do not count, so the search waits for the
        // challenge until its countdown ends.
        for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
            if (it->battletype() != m_nNextBattleType) {
                continue;
            }
            // The copy is taken before clearBattleInfo. Clearing empties the whole queue, which
            // drops any battles queued with the challenge and would leave the iterator dangling.
            BattleInfo taken = *it;
            store->clearBattleInfo();
            m_nNextBattleType = kBattleTypeMonster;
            CBattleControl::getInstance()->pushBattleInfo(this, std::move(taken));
            return true;
        }
        return false;
    }
    // The usual case takes the oldest queued battle first.
    BattleInfo taken = *store->frontBattleInfo();
    store->popBattleInfo();
    CBattleControl::getInstance()->pushBattleInfo(this, std::move(taken));
    return true;
}

void CBattlePage::onBattleCompleted()
{
    _onStopPerSecUpdate();
    const BattleInfo info = CBattleControl::getInstance()->findBattleInfo(this);
    const bool challenge = m_nNextBattleType == kBattleTypeBoss || m_nNextBattleType == kBattleTypeArena;
    // Example: a monster battle with waittime 8 starts the next enemy search at (8). A pending
    // challenge uses m_nChallengeWait instead.
    m_nCountdown = challenge ? m_nChallengeWait : info.waittime();
    // Any non-zero fightresult counts as a win.
    m_eState = info.fightresult() != 0 ? BATTLE_STATE_WIN_BEGIN : BATTLE_STATE_LOSE_BEGIN;
}

void CBattlePage::onReceviceNewJoinBattleObj(CBattleObject* fighter, int /*index*/, int /*count*/)
{
    if (fighter == nullptr) {
        return;
    }
    // Slot 0 goes to the lead root, slot 2 to the mercenary root, and slots 1, 3 and 5 to the
    // enemy root. Fighters in any other slot are not added.
    const int pos = fighter->getPos();
    if (pos == 0 && m_pLeadRoot != nullptr) {
        m_pLeadRoot->addChild(fighter);
        return;
    }
    if (pos == 2 && m_pMercenaryRoot != nullptr) {
        m_pMercenaryRoot->addChild(fighter);
        return;
    }
    if ((pos != 1 && pos != 3 && pos != 5) || m_pEnemyRoot == nullptr) {
        return;
    }
    const int type = CBattleControl::getInstance()->findBattleInfo(this).battletype();
    if (type == kBattleTypeMonster) {
        // Monsters stack downward by the number of children already present: with two already
        // added, the third goes to y = -2 * its height. Bosses and arena opponents keep the
        // position they came with.
        const float n = static_cast<float>(m_pEnemyRoot->getChildrenCount());
        fighter->setPosition(CCPoint(0.0f, -n * fighter->getContentSize().height));
        m_pEnemyRoot->addChild(fighter);
    } else if (type == kBattleTypeBoss || type == kBattleTypeArena) {
        m_pEnemyRoot->addChild(fighter);
    }
}

void CBattlePage::onPushBattleLog(std::string html)
{
    _pushBattleLog(std::move(html));
}

void CBattlePage::setBattleTypeIcon(int type)
{
    if (m_pBattleTypeIcon == nullptr) {
        return;
    }
    // The icon is cleared first, so an unknown type or a missing frame leaves it blank instead of
    // showing the last battle's icon.
    m_pBattleTypeIcon->setTexture(nullptr);
    m_pBattleTypeIcon->setTextureRect(CCRect(0, 0, 0, 0));
    const char* name = type == kBattleTypeMonster ? "img_308.png"
                       : type == kBattleTypeBoss  ? "img_394.png"
                       : type == kBattleTypeArena ? "img_395.png"
                                                  : nullptr;
    if (name == nullptr) {
        return;
    }
    if (CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name)) {
        m_pBattleTypeIcon->setDisplayFrame(frame);
    }
}

void CBattlePage::_postAward(const BattleInfo& info)
{
    BATTLE_AWARD_NOTIFY notice;
    // ORs 1 into the mask for coin and 4 for experience; a battle without an award leaves both
    // bits out of the notice.
    if (info.has_award()) {
        if (info.award().has_coin()) {
            notice.mask |= 1;
            notice.coin = info.award().coin();
        }
        if (info.award().has_exp()) {
            notice.mask |= 4;
            notice.experience = info.award().exp();
        }
    }
    CNotificationCenter::getInstance()->notify(NOTIFY_BATTLE_AWARD, &notice);
}

void CBattlePage::_onChallengeReply(int battleType)
{
    // The type is always recorded, so acquireBattleInfo waits for that battle type.
    m_nNextBattleType = battleType;
    // Outside a search, only the type changes; onBattleCompleted then uses m_nChallengeWait for
    // the next countdown.
    if (m_eState != BATTLE_STATE_ENEMY_SEARCHING && m_eState != BATTLE_STATE_MAP_SEARCHING) {
        return;
    }
    // Example: a boss reply while the search shows (3) restarts both the countdown and the timer
    // widget at m_nChallengeWait.
    m_nCountdown = m_nChallengeWait;
    if (m_pBattleSearchTime != nullptr) {
        m_pBattleSearchTime->onStop();
        m_pBattleSearchTime->onStart(m_nChallengeWait);
    }
}

void CBattlePage::doWithNetworkData(int commandId, const std::string& body)
{
    switch (commandId) {
    case kFightBossReply:
        if (m_pTypeHint != nullptr) {
            m_pTypeHint->playBossHintAni();
        }
        _onChallengeReply(kBattleTypeBoss);
        break;
    case kArenaBattleReply:
        if (m_pTypeHint != nullptr) {
            m_pTypeHint->playPkHintAni();
        }
        _onChallengeReply(kBattleTypeArena);
        break;
    case kFastFightReply:
        _processFastFightCommand(body);
        break;
    case kChangeMapReply: {
        OPChangeMapIdRet reply;
        parseBody(reply, body);
        player()->setMapId(reply.mapid());
        break;
    }
    case kFightSetInfoReply: {
        OPFightSetInfoRet reply;
        parseBody(reply, body);
        // The reply is the whole set: a setting the server no longer holds goes too.
        BattleData* store = battleStore();
        // Cleared first, so the store ends up holding exactly the values in the reply.
        store->clearBattleSetUp();
        for (int value : reply.value()) {
            store->setBattleSetUp(value);
        }
        break;
    }
    case kChatPush:
        _processPushChatMsgCommand(body);
        break;
    default:
        break;
    }
}

void CBattlePage::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    if (type == NOTIFY_COMMON_DATA) {
        updateLogViewTitle();
    } else if (type == NOTIFY_FIGHT_GUIDE_8) {
        _rookieGuidVIew();
    }
}

void CBattlePage::importData(void* data)
{
    if (data == nullptr) {
        return;
    }
    const auto* intent = static_cast<const _Battle_Intent*>(data);
    switch (intent->type) {
    // Intent 1 shows the battle log and the fight guide; intent 2 opens world chat and hides the
    // guide.
    case 1:
        challengeView();
        _rookieGuideCheck(true);
        break;
    case 2:
        onSwitchWorldChatClick(nullptr, 0);
        _rookieGuideCheck(false);
        CRookieGuide::getInstance()->setGuidView(this, false);
        break;
    case 4: {
        // Adds a placeholder entry with no message, so the recent-speech list can show this player
        // before any line with them exists.
        if (m_recentPartners.count(intent->playerId) == 0) {
            m_recentPartners[intent->playerId] =
                _createChatLogInfo(intent->playerId, intent->name, intent->level, intent->sex, intent->race, "", "");
        }
        const int64_t id = intent->playerId;
        const std::string name = intent->name;
        showPersonalChatView(id, name);
        // The recent-speech popup is removed after the private view is open, then the ready notice
        // goes out.
        CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_RECENT_SPEECH);
        CNotificationCenter::getInstance()->notify(NOTIFY_BATTLE_PAGE_READY, nullptr);
        break;
    }
    default:
        break;
    }
}

void CBattlePage::_rookieGuideCheck(bool prompt)
{
    // At step 7 (only when prompt is set) a guide prompt is pushed; at step 8, whatever prompt is,
    // the guide points at the map button.
    const int step = CRookieGuide::getGuidStep(CRookieGuide::kFightGuide);
    if (step == 7 && prompt) {
        auto* guide = dynamic_cast<CGamePrompt*>(
            CScenseManager::getInstance()->pushUI(CCB_ID_GAME_PROMPT, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE));
        if (guide != nullptr) {
            guide->setGuidContentView(CRookieGuide::kFightGuide, 7);
        }
    } else if (step == 8) {
        _rookieGuidVIew();
    }
}

void CBattlePage::_rookieGuidVIew()
{
    if (m_pBtnMap != nullptr) {
        CRookieGuide::getInstance()->setGuidPos(m_pBtnMap->getPosition(), this, 0);
    }
}

void CBattlePage::challengeView()
{
    onSwitchBattleLogClick(nullptr, 0);
}

void CBattlePage::setLogViewTitle(std::string title)
{
    if (m_pLogTitleName != nullptr) {
        m_pLogTitleName->setString(title.c_str());
    }
}

void CBattlePage::updateLogViewTitle()
{
    // An id with no map entry leaves the title as it was.
    const ST_MapInfo* map = CResourceControl::getInstance()->getResMap()->getMapInfo(player()->getMapId());
    if (map != nullptr) {
        setLogViewTitle(map->mapName);
    }
}

// ---- buttons of the loop ----

void CBattlePage::_openMapPage()
{
    // The guide marker is removed even when no main scene is running.
    if (CMainScene* scene = CMainScene::running()) {
        scene->startLayer(CCB_ID_MAP_PAGE, nullptr);
    }
    CRookieGuide::getInstance()->removeRookieGuid(this);
}

void CBattlePage::onWorldMapClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    _openMapPage();
}

int CBattlePage::_victoryRate() const
{
    // The rate is 0 when the panel is missing or of another type, so the hint never shows then.
    // Before the panel's first reply, the rate is its initial 100.
    if (auto* statistics = dynamic_cast<CBattleStatisticsPopUp*>(m_pBattleStatistics)) {
        return static_cast<int>(statistics->getVictoryRate());
    }
    return 0;
}

void CBattlePage::onHintClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    const std::string text = format("当前地图战斗胜率已经超过%d%%,击败本地图的BOSS开启更高级地图", _victoryRate());
    CMessageBox* box =
        CMessageBox::createMessageBox("提示", text, CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, this, false);
    // The dialog id is read right after the box is created and matched in onClickMessageBox; it is
    // set to 0 when no box was made.
    m_lHintDialogId = box != nullptr ? CDialog::getDialogId() : 0;
}

void CBattlePage::onStatisticsClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (m_pBattleStatistics == nullptr) {
        return;
    }
    // Every time the panel is shown, it also asks for fresh numbers.
    m_pBattleStatistics->setVisible(!m_pBattleStatistics->isVisible());
    if (m_pBattleStatistics->isVisible()) {
        if (auto* statistics = dynamic_cast<CBattleStatisticsPopUp*>(m_pBattleStatistics)) {
            statistics->sendBattleStatisticRequest();
        }
    }
}

void CBattlePage::onSetupClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    CScenseManager::getInstance()->pushUI(CCB_ID_BATTLE_SET_UP_POP_UP, ZORDER_INSCENSE_BASE,
                                          SCENSE_NODE_TAG_BATTLE_SETUP);
}

void CBattlePage::_checkHintVisible(float /*dt*/)
{
    if (m_pBattleHintCCB == nullptr) {
        return;
    }
    // The icon shows from a 95 rate upward; it is set only when the visibility changes.
    const bool show = _victoryRate() >= 95;
    if (m_pBattleHintCCB->isVisible() != show) {
        m_pBattleHintCCB->setVisible(show);
    }
}

void CBattlePage::onClickMessageBox(unsigned long dialogId, int button)
{
    // Only OK presses count. A stored id of 0 means no box was made, so id 0 never matches a box.
    if (button != CMessageBox::BUTTON_OK || dialogId == 0) {
        return;
    }
    if (dialogId == m_lHintDialogId) {
        _openMapPage();
    } else if (dialogId == m_lFastBattleDialogId) {
        // Uses the remaining count worked out when the fast-battle box was opened.
        if (m_nFastBattleRemaining > 0) {
            sendFastBattleRequest();
        } else {
            showFastBattleNotEnoughMessageBox();
        }
    } else if (dialogId == m_lNotEnoughDialogId) {
        // The recharge tab travels as the pointer value itself.
        CScenseManager::getInstance()->pushUIById(CCB_ID_RECHARGE_POP_UP, reinterpret_cast<void*>(intptr_t{1}),
                                                  nullptr);
    }
}

// ---- battle log ----

CCHTMLLabel* CBattlePage::_createLabel(const std::string& html, float width, int height) const
{
    return CCHTMLLabel::createWithString(html.c_str(), CCSize(width, static_cast<float>(height)), kChatFont);
}

void CBattlePage::_pushBattleLog(std::string html)
{
    const float width = m_pBattleLogView != nullptr ? m_pBattleLogView->getViewSize().width : 0.0f;
    // Every label is laid out at the battle-log view's width.
    CCHTMLLabel* label = _createLabel(html, width, m_nBattleLogHeight);
    if (label == nullptr) {
        CCLog("CBattlePage: a battle-log line could not be laid out; dropped");
        return;
    }
    // The line owns this retain; the destructor gives it back.
    label->retain();
    // Rows are never lower than m_nMinRowHeight, even when the label measures smaller.
    const int height = std::max(m_nMinRowHeight, static_cast<int>(label->getContentSize().height));
    appendLogLine(m_battleLogs, m_nBattleLogTotal, static_cast<size_t>(m_nBattleLogCap), m_pBattleLogView,
                  _Battle_LogInfo{std::move(html), height, label});
}

void CBattlePage::_rewriteNewestBattleLog(const std::string& html)
{
    if (m_battleLogs.empty()) {
        return;
    }
    // Rewrites whichever line is newest. The row keeps the height measured when that line was
    // pushed.
    _Battle_LogInfo& newest = m_battleLogs.back();
    newest.html = html;
    newest.label->setString(html.c_str());
}

const std::vector<CBattlePage::_Chat_LogInfo>* CBattlePage::_listOfView(CCTableView* table) const
{
    if (table == m_pWorldChatView) {
        return &m_worldLogs;
    }
    if (table == m_pGuildChatView) {
        return &m_guildLogs;
    }
    if (table == m_pPersonalChatView) {
        // The private view shows only the current partner's list; with no list yet, the view has
        // no rows.
        auto it = m_personalLogs.find(m_nChatPartner);
        return it != m_personalLogs.end() ? &it->second : nullptr;
    }
    return nullptr;
}

unsigned int CBattlePage::numberOfCellsInTableView(CCTableView* table)
{
    if (table == nullptr) {
        return 0;
    }
    if (table == m_pBattleLogView) {
        return static_cast<unsigned int>(m_battleLogs.size());
    }
    const std::vector<_Chat_LogInfo>* list = _listOfView(table);
    return list != nullptr ? static_cast<unsigned int>(list->size()) : 0;
}

CCSize CBattlePage::tableCellSizeForIndex(CCTableView* table, unsigned int idx)
{
    // Every view's rows take the battle-log view's width. An index past the end gives a
    // zero-height row.
    const float width = m_pBattleLogView != nullptr ? m_pBattleLogView->getViewSize().width : 0.0f;
    if (table != nullptr && table == m_pBattleLogView) {
        return idx < m_battleLogs.size() ? CCSize(width, static_cast<float>(m_battleLogs[idx].height))
                                         : CCSize(width, 0);
    }
    const std::vector<_Chat_LogInfo>* list = table != nullptr ? _listOfView(table) : nullptr;
    if (list == nullptr || idx >= list->size()) {
        return CCSize(width, 0);
    }
    return CCSize(width, static_cast<float>((*list)[idx].height));
}

CCTableViewCell* CBattlePage::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    CCHTMLLabel* label = nullptr;
    int height = 0;
    if (table == m_pBattleLogView) {
        if (idx < m_battleLogs.size()) {
            label = m_battleLogs[idx].label;
            height = m_battleLogs[idx].height;
        }
    } else if (const std::vector<_Chat_LogInfo>* list = _listOfView(table)) {
        if (idx < list->size()) {
            label = (*list)[idx].label;
            height = (*list)[idx].height;
        }
    }
    // Out-of-range indexes pass a null label and a height of 0.
    return logTableCell(table, label, height);
}

void CBattlePage::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* /*cell*/) {}
void CBattlePage::scrollViewDidScroll(CCScrollView* /*view*/) {}
void CBattlePage::scrollViewDidZoom(CCScrollView* /*view*/) {}

// ---- chat ----

std::string CBattlePage::_createChatLog(const std::string& name, int sex, int vipLevel, const std::string& /*place*/,
                                        const std::string& message)
{
    std::string html = "<tr><font face=\"Font_28\" color=\"#";
    // The name colour depends only on whether sex equals 1. The name and message are escaped with
    // ConvertHTMLStr, so markup inside them is not parsed. The VIP tag appears only from VIP 1
    // upward.
    html += sex == 1 ? "1C00CF" : "C72391";
    html += "\">" + ConvertHTMLStr(name) + "</font>";
    if (vipLevel >= 1) {
        html += format("<font face=\"Font_28\" color=\"#%s\">【VIP%d】</font>", "FFFF00", vipLevel);
    }
    html += "<font face=\"Font_28\" color=\"#000000\">: " + ConvertHTMLStr(message) + "</font></tr>";
    return html;
}

CBattlePage::_Chat_LogInfo CBattlePage::_createChatLogInfo(int64_t playerId, const std::string& name, int level,
                                                           int sex, int race, const std::string& message,
                                                           const std::string& html) const
{
    // The label and height stay unset here; the push functions fill them.
    _Chat_LogInfo line;
    line.playerId = playerId;
    line.level = level;
    line.sex = sex;
    line.race = race;
    line.message = message;
    line.html = html;
    line.name = name;
    return line;
}

bool CBattlePage::isRepeatOf(const std::string& kept, const std::string& message)
{
    // Kept texts under 10 bytes never count as repeats.
    if (kept.size() < 10) {
        return false;
    }
    // Removing each byte of the message from a copy of the kept text, first match first,
    // removes min(count in kept, count in message) of each byte value.
    std::array<size_t, 256> counts{};
    for (unsigned char c : kept) {
        ++counts[c];
    }
    size_t removed = 0;
    for (unsigned char c : message) {
        if (counts[c] > 0) {
            --counts[c];
            ++removed;
        }
    }
    // The ratio is removed bytes over the kept text's size, counted in bytes, not characters.
    // Example: kept "aaaaabbbbb" and message "aaaaabbbb" remove 9 of 10 bytes, which gives 0.9, so
    // the message counts as a repeat. A longer message that contains all of the kept text's bytes
    // also counts.
    const float before = static_cast<float>(kept.size());
    const float after = static_cast<float>(kept.size() - removed);
    return (before - after) / before >= 0.9f;
}

bool CBattlePage::_isFilterRepeatChatMsg(int type, const std::string& message) const
{
    // Only world and guild messages are compared; private and other types never count as repeats.
    const std::vector<_Chat_LogInfo>* list = type == kChatWorld   ? &m_worldLogs
                                             : type == kChatGuild ? &m_guildLogs
                                                                  : nullptr;
    if (list == nullptr) {
        return false;
    }
    for (const _Chat_LogInfo& line : *list) {
        if (isRepeatOf(line.message, message)) {
            return true;
        }
    }
    return false;
}

void CBattlePage::_pushChannelLog(std::vector<_Chat_LogInfo>& list, int& total, CCTableView* view, _Chat_LogInfo line)
{
    const float width = view != nullptr ? view->getViewSize().width : 0.0f;
    // Measured at this view's width, unlike battle-log lines.
    CCHTMLLabel* label = _createLabel(line.html, width, m_nChatLogHeight);
    if (label == nullptr) {
        CCLog("CBattlePage: a chat line could not be laid out; dropped");
        return;
    }
    label->retain();
    line.label = label;
    line.height = std::max(m_nMinRowHeight, static_cast<int>(label->getContentSize().height));
    // Takes the line's retained label with it; m_nChatCap bounds the list.
    appendLogLine(list, total, static_cast<size_t>(m_nChatCap), view, std::move(line));
}

void CBattlePage::_pushWorldChatLog(_Chat_LogInfo line)
{
    _pushChannelLog(m_worldLogs, m_nWorldLogTotal, m_pWorldChatView, std::move(line));
}

void CBattlePage::_pushGuildChatLog(_Chat_LogInfo line)
{
    _pushChannelLog(m_guildLogs, m_nGuildLogTotal, m_pGuildChatView, std::move(line));
}

void CBattlePage::_dropOldestPartner(int64_t keep)
{
    // Picks the partner with the smallest stamp, skipping the partner being added and the one on
    // screen. A partner with no stamp entry is inserted by operator[] with stamp 0 and so counts
    // as the oldest. When every partner is skipped, nothing is dropped, and the map grows past
    // kMaxPrivatePartners.
    int64_t oldest = 0;
    bool found = false;
    uint64_t oldestStamp = 0;
    for (const auto& entry : m_personalLogs) {
        if (entry.first == keep || entry.first == m_nChatPartner) {
            continue;
        }
        const uint64_t stamp = m_personalStamp[entry.first];
        if (!found || stamp < oldestStamp) {
            found = true;
            oldest = entry.first;
            oldestStamp = stamp;
        }
    }
    if (!found) {
        return;
    }
    CCLog("CBattlePage: private chats past %zu partners; the quietest one (%lld) is dropped", kMaxPrivatePartners,
          static_cast<long long>(oldest));
    _releaseLines(m_personalLogs[oldest]);
    m_personalLogs.erase(oldest);
    m_personalStamp.erase(oldest);
    // Also clears that partner's unread marker, so the badge never points at a chat that is gone.
    removePersonalNewMsg(oldest);
}

void CBattlePage::_pushPersonalChatLog(_Chat_LogInfo line)
{
    const int64_t own = player()->getPlayerId();
    // Your own messages are filed under the partner currently shown.
    const int64_t key = line.playerId == own ? m_nChatPartner : line.playerId;
    const float width = m_pPersonalChatView != nullptr ? m_pPersonalChatView->getViewSize().width : 0.0f;
    CCHTMLLabel* label = _createLabel(line.html, width, m_nChatLogHeight);
    if (label == nullptr) {
        CCLog("CBattlePage: a chat line could not be laid out; dropped");
        return;
    }
    label->retain();
    line.label = label;
    line.height = std::max(m_nMinRowHeight, static_cast<int>(label->getContentSize().height));
    const bool fromShown = line.playerId == m_nChatPartner || line.playerId == own;
    if (m_personalLogs.count(key) == 0 && m_personalLogs.size() >= kMaxPrivatePartners) {
        _dropOldestPartner(key);
    }
    std::vector<_Chat_LogInfo>& list = m_personalLogs[key];
    // Each push takes the next value of the clock, so the partner with the smallest stamp is the
    // one pushed to least recently.
    m_personalStamp[key] = ++m_nPersonalClock;
    list.push_back(std::move(line));
    // Past m_nChatCap lines, the oldest line's label is released and the line removed.
    if (static_cast<int>(list.size()) > m_nChatCap) {
        list.front().label->release();
        list.erase(list.begin());
    }
    if (m_pPersonalChatView == nullptr) {
        return;
    }
    // The view reloads for every partner's message, but scrolls only for the partner on screen or
    // for your own lines.
    m_pPersonalChatView->reloadData();
    if (!fromShown) {
        return;
    }
    int total = 0;
    auto shown = m_personalLogs.find(m_nChatPartner);
    if (shown != m_personalLogs.end()) {
        for (const _Chat_LogInfo& l : shown->second) {
            total += l.height;
        }
    }
    // Moves the offset only when the partner's rows are at least one point taller than the view.
    if (total - m_pPersonalChatView->getViewSize().height >= 1.0f) {
        m_pPersonalChatView->setContentOffset(CCPoint(0, 0), false);
    }
}

bool CBattlePage::getChannelFlag(int channel) const
{
    // Reads without inserting; a missing channel counts as false.
    auto it = m_channelFlags.find(channel);
    return it != m_channelFlags.end() && it->second;
}

bool CBattlePage::isNeedAddPersonalNewMsg(int64_t playerId) const
{
    // In battle-log mode every private message is marked unread. In chat mode a message is not
    // marked only while that partner's private view is shown and the page is visible.
    if (m_nChatMode == 0) {
        return true;
    }
    return !(m_nChatChannel == kChatPrivate && m_nChatPartner == playerId && m_bVisible);
}

bool CBattlePage::isExistPersonalNewMsg(int64_t playerId) const
{
    return std::find(m_personalNewMsgs.begin(), m_personalNewMsgs.end(), playerId) != m_personalNewMsgs.end();
}

void CBattlePage::addPersonalNewMsg(int64_t playerId)
{
    if (!isExistPersonalNewMsg(playerId)) {
        m_personalNewMsgs.push_back(playerId);
    }
}

void CBattlePage::removePersonalNewMsg(int64_t playerId)
{
    m_personalNewMsgs.erase(std::remove(m_personalNewMsgs.begin(), m_personalNewMsgs.end(), playerId),
                            m_personalNewMsgs.end());
}

void CBattlePage::_processPushChatMsgCommand(const std::string& body)
{
    OPPushChatMsg push;
    parseBody(push, body);
    const int type = push.type();
    // Checks run in this order: unknown type, your own echo, the close-chat setting, then repeats.
    // Your own lines are already added locally by onSpeakClick.
    if (!chatType_IsValid(type)) {
        // Unknown channels have no list and no badge; counting them would grow the flags.
        CCLog("CBattlePage: chat message of unknown type %d ignored", type);
        return;
    }
    if (push.playerid() == player()->getPlayerId()) {
        return;
    }
    std::map<int, int>* settings = battleStore()->getBattleSetUp();
    if (settings->count(kCloseChat) != 0) {
        return;
    }
    if (_isFilterRepeatChatMsg(type, push.chatmsg())) {
        return;
    }
    const std::string html = _createChatLog(push.name(), push.sex(), push.viplevel(), "city", push.chatmsg());
    _Chat_LogInfo line =
        _createChatLogInfo(push.playerid(), push.name(), push.level(), push.sex(), push.race(), push.chatmsg(), html);
    if (type == kChatWorld) {
        _pushWorldChatLog(std::move(line));
    } else if (type == kChatGuild) {
        _pushGuildChatLog(std::move(line));
    } else if (type == kChatPrivate) {
        _pushPersonalChatLog(std::move(line));
        if (isNeedAddPersonalNewMsg(push.playerid())) {
            addPersonalNewMsg(push.playerid());
        }
    }

    // In battle-log mode the first world bubble shows and the flag of whichever valid type arrived
    // is set, broadcasts included; _showChatMode reads those flags. In chat mode a channel's
    // bubble and flag are set only when that channel is not on screen; the private check does not
    // look at page visibility. Broadcasts in chat mode set no flag, yet the shared bubble below
    // still turns on.
    if (m_nChatMode == 0) {
        setVisibleIf(m_pWorldChatBubbleFir, true);
        m_channelFlags[type] = true;
    } else if (type == kChatWorld) {
        if (!(m_nChatChannel == kChatWorld && isVisible())) {
            setVisibleIf(m_pWorldChatBubbleSec, true);
            m_channelFlags[kChatWorld] = true;
        }
    } else if (type == kChatPrivate) {
        if (!(m_nChatChannel == kChatPrivate && push.playerid() == m_nChatPartner)) {
            setVisibleIf(m_pPersonalChatBubble, true);
            m_channelFlags[kChatPrivate] = true;
        }
    } else if (type == kChatGuild) {
        if (!(m_nChatChannel == kChatGuild && isVisible())) {
            setVisibleIf(m_pGuildChatBubble, true);
            m_channelFlags[kChatGuild] = true;
        }
    }
    CBubbleCenter::getInstance()->setChatBubbleVisible(true);
    CNotificationCenter::getInstance()->notify(NOTIFY_CHAT_MESSAGE, nullptr);
}

void CBattlePage::_updateNewChatMsgBubble()
{
    // Only world, guild and private flags count here; broadcast flags do not.
    CBubbleCenter::getInstance()->setChatBubbleVisible(getChannelFlag(kChatWorld) || getChannelFlag(kChatGuild) ||
                                                       getChannelFlag(kChatPrivate));
}

void CBattlePage::_showChatMode(bool chat)
{
    // Battle-log nodes show only outside chat mode, and chat nodes only inside it. Chat mode
    // always opens on the world view.
    for (CCNode* node : {static_cast<CCNode*>(m_pBattleLogRoot), static_cast<CCNode*>(m_pBattleLogView)}) {
        setVisibleIf(node, !chat);
    }
    for (CCNode* node : {static_cast<CCNode*>(m_pChatLogRoot), static_cast<CCNode*>(m_pChatMainPanel),
                         static_cast<CCNode*>(m_pChatLabel), static_cast<CCNode*>(m_pBtnSpeak),
                         static_cast<CCNode*>(m_pChatEditBox)}) {
        setVisibleIf(node, chat);
    }
    setVisibleIf(m_pWorldChatView, chat);
    setVisibleIf(m_pGuildChatView, false);
    setVisibleIf(m_pPersonalChatView, false);
    for (CCNode* node : {m_pBtnSetup, m_pBtnMap, m_pBtnFast, m_pBtnWorldChatSwitch}) {
        setVisibleIf(node, !chat);
    }
    for (CCNode* node : {m_pBtnBattleLogSwitch, m_pBtnWorldChat, m_pBtnGuildChat, m_pBtnPersonalChat}) {
        setVisibleIf(node, chat);
    }
    // Outside chat mode, the first world bubble shows when any channel's flag is set, broadcasts
    // included.
    setVisibleIf(m_pWorldChatBubbleFir,
                 !chat && (getChannelFlag(kChatWorld) || getChannelFlag(kChatGuild) || getChannelFlag(kChatPrivate) ||
                           getChannelFlag(kChatBroadcast) || getChannelFlag(kChatWorldBroadcast)));
    setVisibleIf(m_pWorldChatBubbleSec, false);
    if (!chat) {
        setVisibleIf(m_pPersonalChatBubble, false);
        setVisibleIf(m_pGuildChatBubble, false);
    }
    setVisibleIf(m_pBtnPersonalChatLook, false);
    setVisibleIf(m_pPersonalchatTitlePanel, false);
}

void CBattlePage::onSwitchWorldChatClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    m_nChatMode = 1;
    m_nChatChannel = kChatWorld;
    _showChatMode(true);
    // At fight-guide step 8 or earlier, opening chat hides the guide.
    if (CRookieGuide::getGuidStep(CRookieGuide::kFightGuide) <= 8) {
        setGuidView(false);
        CRookieGuide::getInstance()->setGuidView(this, false);
    }
    setVisibleIf(m_pGuildChatBubble, getChannelFlag(kChatGuild));
    // The private bubble follows the unread list; the world flag is cleared because world is now
    // on screen.
    setVisibleIf(m_pPersonalChatBubble, !m_personalNewMsgs.empty());
    setLogViewTitle("世界聊天");
    setVisibleIf(m_pWorldChatView, true);
    setVisibleIf(m_pGuildChatView, false);
    setVisibleIf(m_pPersonalChatView, false);
    m_channelFlags[kChatWorld] = false;
    _updateNewChatMsgBubble();
}

void CBattlePage::onSwitchBattleLogClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    m_nChatMode = 0;
    updateLogViewTitle();
    _showChatMode(false);
    // The guide shows again only at step 8.
    setGuidView(CRookieGuide::getGuidStep(CRookieGuide::kFightGuide) == 8);
    CRookieGuide::getInstance()->setGuidView(this, getGuidView());
}

void CBattlePage::onWorldChatClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    _showPublicChannel(kChatWorld, "世界聊天", m_pWorldChatBubbleSec);
}

void CBattlePage::onGuildChatClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    _showPublicChannel(kChatGuild, "公会聊天", m_pGuildChatBubble);
}

// Shows one public channel's view, hides the private view and its controls, and clears that
// channel's flag and bubble.
void CBattlePage::_showPublicChannel(int channel, const char* title, CCNode* newMessageBubble)
{
    m_nChatChannel = channel;
    setLogViewTitle(title);
    setVisibleIf(m_pWorldChatView, channel == kChatWorld);
    setVisibleIf(m_pGuildChatView, channel == kChatGuild);
    setVisibleIf(m_pPersonalChatView, false);
    setVisibleIf(newMessageBubble, false);
    setVisibleIf(m_pBtnPersonalChatLook, false);
    setVisibleIf(m_pPersonalchatTitlePanel, false);
    m_channelFlags[channel] = false;
    _updateNewChatMsgBubble();
}

void CBattlePage::onPersonalChatClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    showRecentSpeechPopup(kChatPrivate);
}

void CBattlePage::onRecentSpeechPersonalChat(long long playerId, std::string name)
{
    showPersonalChatView(playerId, std::move(name));
}

void CBattlePage::showPersonalChatView(int64_t playerId, std::string name)
{
    // Enters chat mode first, which shows the world view; the check below then swaps in the
    // private view.
    if (m_nChatMode == 0) {
        onSwitchWorldChatClick(nullptr, 0);
    }
    setLogViewTitle(name);
    m_nChatPartner = playerId;
    if (m_nChatChannel != kChatPrivate) {
        setVisibleIf(m_pWorldChatView, false);
        setVisibleIf(m_pGuildChatView, false);
        setVisibleIf(m_pPersonalChatView, true);
        m_nChatChannel = kChatPrivate;
        setVisibleIf(m_pBtnPersonalChatLook, true);
        setVisibleIf(m_pPersonalchatTitlePanel, true);
    }
    // The private flag and bubble clear only once no partner has unread messages.
    removePersonalNewMsg(playerId);
    if (m_personalNewMsgs.empty()) {
        m_channelFlags[kChatPrivate] = false;
        setVisibleIf(m_pPersonalChatBubble, false);
        _updateNewChatMsgBubble();
    }
    if (m_pPersonalChatView != nullptr) {
        m_pPersonalChatView->reloadData();
    }
}

_RecentSpeechInfo CBattlePage::buildRecentSpeechInfo(int channel) const
{
    _RecentSpeechInfo info;
    info.channel = channel;
    const int64_t own = player()->getPlayerId();
    // Walks the lines newest first and keeps one item per player. Example: lines from A, B, A give
    // B, then A.
    auto toItems = [this](const std::vector<_Chat_LogInfo>& lines) {
        std::vector<_RecentSpeechItemInfo> items;
        std::vector<int64_t> seen;
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (std::find(seen.begin(), seen.end(), it->playerId) != seen.end()) {
                continue;
            }
            seen.push_back(it->playerId);
            _RecentSpeechItemInfo item;
            item.playerId = it->playerId;
            item.race = it->race;
            item.sex = it->sex;
            item.level = it->level;
            item.name = it->name;
            item.hasNewMessage = isExistPersonalNewMsg(it->playerId);
            items.push_back(item);
        }
        return items;
    };
    if (channel == kChatWorld && !m_worldLogs.empty()) {
        info.lists[kChatWorld] = toItems(m_worldLogs);
    }
    if (channel == kChatPrivate && !m_personalLogs.empty()) {
        std::vector<_Chat_LogInfo> lines;
        // For each partner, uses the earliest listed line not written by you. A partner with only
        // your own lines falls back to the placeholder entry that importData added; partners with
        // neither are left out. Guild requests get no list.
        for (const auto& entry : m_personalLogs) {
            const _Chat_LogInfo* chosen = nullptr;
            for (const _Chat_LogInfo& line : entry.second) {
                if (line.playerId != own) {
                    chosen = &line;
                    break;
                }
            }
            if (chosen != nullptr) {
                lines.push_back(*chosen);
            } else if (auto partner = m_recentPartners.find(entry.first); partner != m_recentPartners.end()) {
                lines.push_back(partner->second);
            }
        }
        info.lists[kChatPrivate] = toItems(lines);
    }
    return info;
}

void CBattlePage::showRecentSpeechPopup(int channel)
{
    _RecentSpeechInfo info = buildRecentSpeechInfo(channel);
    // The popup copies its data when it is built; it tells this page the chosen partner.
    auto* popup = dynamic_cast<CRecentSpeechListPopup*>(CScenseManager::getInstance()->pushUI(
        CCB_ID_RECENT_SPEECH_LIST_POPUP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_RECENT_SPEECH, &info, nullptr));
    if (popup != nullptr) {
        popup->setDelegate(this);
    }
}

void CBattlePage::onRecentSpeechClick(CCObject* sender, unsigned int event)
{
    CCTableView* shown = m_nChatChannel == kChatWorld   ? m_pWorldChatView
                         : m_nChatChannel == kChatGuild ? m_pGuildChatView
                                                        : m_pPersonalChatView;
    // If a drag happens while the shown table has scrolled, the button loses its highlight, so a
    // scroll does not look like a press.
    if (event == CCControlEventTouchDragInside) {
        if (shown != nullptr && shown->isTouchMoved()) {
            if (auto* button = dynamic_cast<CCControlButton*>(sender)) {
                button->setSelected(false);
                button->setHighlighted(false);
            }
        }
        return;
    }
    // Opens the recent list on release, except in guild chat or after the table scrolled.
    if (event == CCControlEventTouchUpInside && m_nChatChannel != kChatGuild) {
        if (shown != nullptr && shown->isTouchMoved()) {
            return;
        }
        showRecentSpeechPopup(m_nChatChannel);
    }
}

void CBattlePage::onPersonalChatLookClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The equipment view copies the id when it is built.
    int64_t partner = m_nChatPartner;
    CScenseManager::getInstance()->pushUIById(CCB_ID_ARENA_VIEW_EQUIPMENT_POP_UP, &partner, nullptr);
}

void CBattlePage::onSpeakClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    const std::string text = m_pChatEditBox != nullptr ? m_pChatEditBox->getText() : "";
    if (text.empty()) {
        TSToast::showToast("请先输入聊天内容", 2.0f, ccc3(255, 255, 255));
        return;
    }
    // Sent before _onStartSpeakListener, because sendChatRequest reads the edit box text that the
    // countdown then overwrites. The line is echoed locally, and the server's push of it is
    // skipped.
    sendChatRequest();
    CPlayerData* me = player();
    const std::string html = _createChatLog(me->getName(), me->getSex(), me->getVipLevel(), "city", text);
    _Chat_LogInfo line =
        _createChatLogInfo(me->getPlayerId(), me->getName(), me->getLevel(), me->getSex(), me->getRace(), text, html);
    if (m_nChatChannel == kChatWorld) {
        _pushWorldChatLog(std::move(line));
    } else if (m_nChatChannel == kChatGuild) {
        _pushGuildChatLog(std::move(line));
    } else {
        _pushPersonalChatLog(std::move(line));
    }
    _onStartSpeakListener();
}

void CBattlePage::sendChatRequest()
{
    OPSendChat request;
    request.set_chattype(m_nChatChannel);
    request.set_chatmsg(m_pChatEditBox != nullptr ? m_pChatEditBox->getText() : "");
    // Only private messages carry a target player.
    if (m_nChatChannel == kChatPrivate) {
        request.set_targetplayerid(m_nChatPartner);
    }
    CNetworkCenter::getInstance()->send(kChatRequest, &request, true, false);
}

void CBattlePage::_onStartSpeakListener()
{
    // The edit box shows the countdown, and the speak button stays off until it ends.
    m_nSpeakCountdown = m_nSpeakInterval;
    if (m_pChatEditBox != nullptr) {
        m_pChatEditBox->setText(format(SPEAK_FORMAT, m_nSpeakCountdown).c_str());
    }
    if (m_pBtnSpeak != nullptr) {
        m_pBtnSpeak->setTouchEnabled(false);
    }
    schedule(schedule_selector(CBattlePage::_updateSpeakInterval), 1.0f);
}

void CBattlePage::_updateSpeakInterval(float /*dt*/)
{
    // Example: an interval of 3 shows 3s, 2s, 1s and 0s. The next tick clears the box and enables
    // the button, so speaking waits interval + 1 seconds.
    if (m_nSpeakCountdown != 0) {
        --m_nSpeakCountdown;
        if (m_pChatEditBox != nullptr) {
            m_pChatEditBox->setText(format(SPEAK_FORMAT, m_nSpeakCountdown).c_str());
        }
        return;
    }
    unschedule(schedule_selector(CBattlePage::_updateSpeakInterval));
    if (m_pChatEditBox != nullptr) {
        m_pChatEditBox->setText("");
    }
    if (m_pBtnSpeak != nullptr) {
        m_pBtnSpeak->setTouchEnabled(true);
    }
}

bool CBattlePage::isSpeakTimerRunning() const
{
    return m_pScheduler->isScheduled(schedule_selector(CBattlePage::_updateSpeakInterval), this);
}

void CBattlePage::editBoxEditingDidBegin(CCEditBox* editBox)
{
    // Editing during the cooldown clears the countdown text; the next tick writes it again.
    if (m_pBtnSpeak != nullptr && !m_pBtnSpeak->isTouchEnabled() && editBox != nullptr) {
        editBox->setText("");
    }
}

void CBattlePage::editBoxReturn(CCEditBox* editBox)
{
    if (editBox != nullptr) {
        // Words are filtered when editing ends, so the text sent is already filtered.
        editBox->setText(FilterDirtyWords(editBox->getText()).c_str());
    }
}

// ---- fast fight ----

std::string CBattlePage::fastBattleConfirmText(int cost, int vipLevel, int remaining, bool supremeCard)
{
    // With the supreme card, the text leaves out the diamond cost.
    if (supremeCard) {
        return format("进行快速战斗2小时，您拥有至尊卡，无需消耗钻石，确定继续？（您是VIP%d, 今天还剩余%d次）",
                      vipLevel, remaining);
    }
    return format("进行快速战斗2小时, 将消耗%d钻石, 确定继续? (您是VIP%d, 今天还剩余%d次)", cost, vipLevel, remaining);
}

std::string CBattlePage::fastBattleNotEnoughText(int vipLevel, int count, bool hasNext, int nextCount)
{
    std::string text = "<p><font face = \"Font_24\" color = \"#FFFFFF\">您当前</font>";
    text += format("<font face = \"Font_24\" color = \"#FFFF00\">VIP%d</font>", vipLevel);
    text += "<font face = \"Font_24\" color = \"#FFFFFF\">, 可进行快速战斗</font>";
    text += format("<font face = \"Font_24\" color = \"#00FF00\">%d</font>", count);
    text += "<font face = \"Font_24\" color = \"#FFFFFF\">次</font>";
    text += "<font face = \"Font_24\" color = \"#FF0000\">(已用完)</font></p>";
    // The next-level line is added only when hasNext is true.
    if (hasNext) {
        text += "<p><font face = \"Font_24\" color = \"#FFFFFF\">下一级</font>";
        text += format("<font face = \"Font_24\" color = \"#FFFF00\">VIP%d</font>", vipLevel + 1);
        text += "<font face = \"Font_24\" color = \"#FFFFFF\">, 可进行快速战斗</font>";
        text += format("<font face = \"Font_24\" color = \"#00FF00\">%d</font>", nextCount);
        text += "<font face = \"Font_24\" color = \"#FFFFFF\">次</font></p>";
    }
    return text;
}

void CBattlePage::onFastBattleClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    CPlayerData* me = player();
    CResourceControl* tables = CResourceControl::getInstance();
    const int vip = me->getVipLevel();
    const int used = me->getFastFightTimes();
    // Remaining uses is floored at 0. When no VIP row exists, the previous value is kept. Example:
    // 5 allowed with 2 used gives 3, and the cost shown is the price of use number 3.
    if (const VIPINFOR* row = tables->getResVIP()->getVipInfor(vip)) {
        m_nFastBattleRemaining = std::max(0, row->fastBattleCount - used);
    }
    // Before the tables are loaded, the cost shows as 0.
    const int cost = tables->isLoaded() ? tables->getResBuyCost()->getFastBattlecostCount(used + 1) : 0;
    const bool card = me->getPayRemainExtremeCardTime() > 0;
    CMessageBox* box =
        CMessageBox::createMessageBox("快速战斗", fastBattleConfirmText(cost, vip, m_nFastBattleRemaining, card),
                                      CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, this, false);
    m_lFastBattleDialogId = box != nullptr ? CDialog::getDialogId() : 0;
}

void CBattlePage::showFastBattleNotEnoughMessageBox()
{
    CResVIP* vipTable = CResourceControl::getInstance()->getResVIP();
    const int vip = player()->getVipLevel();
    const VIPINFOR* row = vipTable->getVipInfor(vip);
    const int count = row != nullptr ? row->fastBattleCount : 0;
    const int levels = vipTable->getVipLevelCount();
    // A missing row still counts as having a next level, with 0 next uses. Example: 11 levels, VIP
    // 0 to 10, means VIP 10 gets no next-level line.
    const bool hasNext = row == nullptr || vip < levels - 1;
    int next = 0;
    if (row != nullptr && hasNext) {
        const VIPINFOR* nextRow = vipTable->getVipInfor(vip + 1);
        next = nextRow != nullptr ? nextRow->fastBattleCount : 0;
    }
    CMessageBox* box =
        CMessageBox::createMessageBox("快速战斗次数不足", fastBattleNotEnoughText(vip, count, hasNext, next),
                                      CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, this, true);
    if (box == nullptr) {
        m_lNotEnoughDialogId = 0;
        return;
    }
    m_lNotEnoughDialogId = CDialog::getDialogId();
    box->setOKButtonTitleForState("充值", CONTROL_STATE_NORMAL);
    box->setOKButtonTitleForState("充值", CONTROL_STATE_HIGHLIGHTED);
}

void CBattlePage::sendFastBattleRequest()
{
    OPFastFight request;
    request.set_version(0);
    CNetworkCenter::getInstance()->send(kFastFightRequest, &request, true, false);
}

void CBattlePage::_processFastFightCommand(const std::string& body)
{
    OPFastFightRet reply;
    parseBody(reply, body);
    // The report is pushed and filled, then the player's used count is updated from the reply.
    CCNode* popup = CScenseManager::getInstance()->pushUI(CCB_ID_BATTLE_ACCOUNT_POP_UP, ZORDER_INSCENSE_BASE,
                                                          SCENSE_NODE_TAG_BATTLE_REPORT);
    if (auto* report = dynamic_cast<CBattleAccountPopUp*>(popup)) {
        report->showFastFightAccount(reply);
    }
    player()->setFastFightTimes(reply.fastfighttimes());
}
