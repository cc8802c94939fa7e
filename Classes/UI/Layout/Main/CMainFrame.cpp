/*
 * Runs the game's main screen: the player's information bar, feature buttons, activity badges,
 * online-reward countdown, award texts and a page slot that shows one sub-page at a time. Layout
 * loading binds nodes through onAssignCCBMemberVariable and records home positions in
 * onNodeLoaded; onEnter then builds the progress bars, labels and fold wipes, fills them from the
 * player data and subscribes to events and network replies, which onExit withdraws. Button
 * handlers either open a page in the slot, push a popup, or send a request whose reply, in
 * doWithNetworkData, opens the page. Notifications refresh single fields or badges, and the two
 * button groups fold and unfold through captured wipe pictures whose state is persisted in user
 * settings.
 */
#include "Main/CMainFrame.h"

#include "Activities/CActivityFestival.h"
#include "Activities/CActivityPayAward.h"
#include "Activities/CActivityTurntable.h"
#include "Activities/CRegimentWarPage.h"
#include "BattlePage/BattleAccountPopUp.h"
#include "EquipListUtil.h"
#include "LayoutMember.h"
#include "Main/BattleIntent.h"
#include "Main/CMainScene.h"
#include "PageSubscriptions.h"
#include "Recharge/CFestivalBuff.h"
#include "SceneManager.h"
#include "SoundManager.h"
#include "TextOverLapped.h"
#include "TSToast.h"

#include "BubbleCenter.h"
#include "Common/CommonFunc.h"
#include "Common/GameRuntimeInfor.h"
#include "Common/ResourceControl.h"
#include "Common/Storage/UserDefaultManager.h"
#include "DataCenter.h"

#include "Alliance.pb.h"
#include "Battle.pb.h"
#include "BattleTeam.pb.h"
#include "Player.pb.h"
#include "Shop.pb.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionProgressTimer.h"
#include "actions/CCActionProperty.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "misc_nodes/CCProgressTimer.h"
#include "misc_nodes/CCRenderTexture.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "pb/ParseBody.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace engine;
using namespace engine::extension;

namespace {

// Default colour for toasts; kGreen is the default for reward and award texts, replaced per item
// only in rewardText.
const ccColor3B kWhite = {255, 255, 255};
const ccColor3B kGreen = {0, 255, 0};

// Events the frame subscribes to in onEnter and withdraws in onExit; notifyEvent handles each of
// them, so an event added here needs a case there.
const NOTIFY_TYPE kMainFrameEvents[] = {
    NOTIFY_ENTER_GAME,        NOTIFY_SILVER_CHANGED,   NOTIFY_GOLDEN_CHANGED,   NOTIFY_EXPERIENCE_CHANGED,
    NOTIFY_VIP_LEVEL_CHANGED, NOTIFY_LEVEL_CHANGED,    NOTIFY_MAIL_BUBBLE,      NOTIFY_GIFT_BUBBLE,
    NOTIFY_BATTLE_AWARD,      NOTIFY_ENTER_BACKGROUND, NOTIFY_ENTER_FOREGROUND, NOTIFY_FIGHT_CHANGED,
    NOTIFY_NAME_CHANGED,      NOTIFY_SIGN_BUBBLE,      NOTIFY_ACTIVITY_BUBBLE,  NOTIFY_FRIEND_BUBBLE,
    NOTIFY_SOCIATY_BUBBLE,    NOTIFY_PAGE_CLOSED,      NOTIFY_BAG_BUBBLE,       NOTIFY_EQUIP_CHANGED,
    NOTIFY_CHAT_MESSAGE,
};

// Network replies the frame listens for between onEnter and onExit; each has a case in
// doWithNetworkData and answers a request sent from this frame.
const int kReplies[] = {CMainFrame::kGuildShowReply, CMainFrame::kTeamInfoReply, CMainFrame::kShopInfoReply,
                        CMainFrame::kOnlineRewardReply};

// Button states given a background by setFrameBackground; callers pass a count, so the music
// button sets only the first two and the group button all three.
const CCControlState kGroupButtonStates[] = {CONTROL_STATE_NORMAL, CONTROL_STATE_HIGHLIGHTED, CONTROL_STATE_DISABLED};

// Shortcut to the shared player record read by every fill and check below.
CPlayerData* player()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

// Wall-clock time in whole seconds, the same scale as the online-reward time stored in
// CGameRuntimeInfor.
long nowSeconds()
{
    cc_timeval now{};
    CCTime::getTimeOfDay(&now, nullptr);
    return static_cast<long>(now.tv_sec);
}

// Gives a button the same frame for the first count states, making a fresh sprite for each state
// since one sprite cannot be used by several states.
void setFrameBackground(CCControlButton* button, const char* frame, const CCControlState* states, int count)
{
    // A missing layout member is skipped quietly, like the other optional members of the frame.
    if (button == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        CCScale9Sprite* sprite = CCScale9Sprite::createWithSpriteFrameName(frame);
        // Stops at the first frame that is not loaded, leaving the states already set and the rest
        // unchanged.
        if (sprite == nullptr) {
            CCLog("CMainFrame: frame %s is not loaded", frame);
            return;
        }
        button->setBackgroundSpriteForState(sprite, states[i]);
    }
}

} // namespace

// Builds the frame through the layout loader, which calls onAssignCCBMemberVariable and
// onNodeLoaded before onEnter.
CMainFrame* CMainFrame::create()
{
    return createLayoutNode<CMainFrame>();
}

CMainFrame::CMainFrame()
{
    // The fold state starts from the stored setting, shown by default, and is written back only by
    // _colAnimateDone.
    m_bButtonGroupShow = CUserDefaultManager::getInstance()->getValue(USER_KEY_BUTTON_GROUP, true);
}

CMainFrame::~CMainFrame()
{
    // Silences any button effect still playing when the frame goes away.
    SoundManager::getInstance()->stopPlayEffect();
    // Every layout-bound member is released here; m_pccbButtonShow and the labels below are typed
    // differently, so they are released one by one.
    for (CCNode** member : {&m_pLayerView,         &m_pccbMainView,  &m_pccbButtonGroupRow, &m_pccbButtonGroupCol,
                            &m_pButtonMusic,       &m_pFestivalBuff, &m_pLuckywheel,        &m_pccbExp,
                            &m_pccbPosVIP,         &m_pccbPosFight,  &m_pGiftBubble,        &m_pMailBubble,
                            &m_pRegimentWarBubble, &m_pSignBubble,   &m_pGuildBubble,       &m_pActivityBubble,
                            &m_pFriendBubble,      &m_pRefineBubble, &m_pChatBubble,        &m_pccbPosEffect,
                            &m_pOnlineNode,        &m_pOnLineBox,    &m_pccbNodeSign,       &m_pChargeReward}) {
        releaseLayoutMember(*member);
    }
    releaseLayoutMember(m_pccbButtonShow);
    releaseLayoutMember(m_pMusicSetBut);
    releaseLayoutMember(m_pccbHead);
    releaseLayoutMember(m_pccbName);
    releaseLayoutMember(m_pccbLevel);
    releaseLayoutMember(m_pccbSilver);
    releaseLayoutMember(m_pccbGold);
    releaseLayoutMember(m_pOnLineTime);
}

// ---- the page slot ----

CCNode* CMainFrame::importLayer(void* id, void* data)
{
    // Without a bound slot no page can be shown; callers such as the team reply then get null and
    // skip filling the page.
    if (m_pLayerView == nullptr) {
        return nullptr;
    }
    // The page id travels packed in the pointer argument; callers pack a CCB_ID with intptr_t, so
    // this cast recovers the same number.
    const int pageId = static_cast<int>(reinterpret_cast<intptr_t>(id));
    CCNode* page = CCCBFactory::getInstance()->createCCB(static_cast<CCB_ID>(pageId), data, nullptr);
    if (page == nullptr) {
        return nullptr;
    }
    // Tagging the page with its id lets its type be told later from the slot's child.
    page->setTag(pageId);
    // The slot holds one page: the previous page is dropped before the new one goes in, and the
    // main view is hidden behind it until _showMainView.
    m_pLayerView->removeAllChildren();
    m_pLayerView->addChild(page);
    setVisibleIf(m_pccbMainView, false);
    return page;
}

// Opens an activity panel in the page slot, like importLayer, but first hooks up the panel's close
// callback for the three activity types that report back to the frame.
void CMainFrame::_openPanel(int id)
{
    if (m_pLayerView == nullptr) {
        return;
    }
    CCNode* panel = CCCBFactory::getInstance()->createCCB(static_cast<CCB_ID>(id), nullptr, nullptr);
    if (panel == nullptr) {
        return;
    }
    // The frame hears of the panel's closing through its own listener, which must be in place
    // before the panel enters: a festival panel with nothing running closes from its entry.
    if (auto* festival = dynamic_cast<CActivityFestival*>(panel)) {
        festival->setCallback(this);
    } else if (auto* payAward = dynamic_cast<CActivityPayAward*>(panel)) {
        payAward->setCallback(this);
    } else if (auto* wheel = dynamic_cast<CActivityTurntable*>(panel)) {
        wheel->setCallback(this);
    }
    // Removal and hiding come before addChild, so the panel's own entry code can bring the main
    // view back through its callback without being overridden here.
    m_pLayerView->removeAllChildren();
    setVisibleIf(m_pccbMainView, false);
    m_pLayerView->addChild(panel);
}

// Brings back the main buttons; whatever page is in the slot is left as it is.
void CMainFrame::_showMainView()
{
    setVisibleIf(m_pccbMainView, true);
}

// Showing or hiding the frame also shows or hides the main view and empties the page slot, so the
// frame always comes back without an open page.
void CMainFrame::setVisible(bool visible)
{
    CCLayer::setVisible(visible);
    setVisibleIf(m_pccbMainView, visible);
    if (m_pLayerView != nullptr) {
        m_pLayerView->removeAllChildren();
    }
}

// Activity close callbacks all return to the main view; the activity type is not needed for that.
void CMainFrame::closeActivity(ACTIVITY_TYPE /*type*/)
{
    _showMainView();
}

void CMainFrame::activityFestivalClose()
{
    _showMainView();
}

void CMainFrame::activityTurntableClose()
{
    _showMainView();
}

void CMainFrame::activityFristChangeClose()
{
    _showMainView();
}

// A festival starting rebuilds the festival buff indicator from the player's current festival
// list.
void CMainFrame::festivalStart()
{
    _festivalBuffView();
}

// Empties and hides the buff indicator without touching the player's festival list.
void CMainFrame::festivalOver()
{
    if (m_pFestivalBuff != nullptr) {
        m_pFestivalBuff->removeAllChildren();
        m_pFestivalBuff->setVisible(false);
    }
}

// ---- feature buttons ----

void CMainFrame::_onMainClicked(CCObject* sender, unsigned int /*event*/)
{
    // Control-event adapter: the sender's tag picks the feature, so a sender that is not a node is
    // ignored by onMainClicked.
    onMainClicked(dynamic_cast<CCNode*>(sender));
}

void CMainFrame::onMainClicked(CCNode* sender)
{
    if (sender == nullptr) {
        return;
    }
    const int tag = sender->getTag();
    // Effect ids indexed by the button tag; zero means no sound, and the range check keeps
    // indexing within the table's 14 entries.
    static const int kSounds[14] = {0, 0, 4, 1, 3, 6, 2, 5, 0, 0, 0, 0, 0, 0};
    if (tag >= 1 && tag <= 13 && kSounds[tag] != 0) {
        // The previous effect is stopped first, so quick taps do not stack sounds.
        SoundManager::getInstance()->stopPlayEffect();
        SoundManager::getInstance()->PlayEffect(kSounds[tag]);
    }
    CScenseManager* scene = CScenseManager::getInstance();
    CNetworkCenter* network = CNetworkCenter::getInstance();
    switch (tag) {
    case 1:
    case 8:
        scene->pushUI(CCB_ID_ACCOUNT, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
        break;
    case 2:
        // The arena opens in the page slot only above the fight threshold; below it a toast
        // explains and nothing opens.
        if (player()->getFight() < kArenaFight) {
            TSToast::showToast("战力小于1000，不能进竞技场！", 2.0f, kWhite);
        } else {
            importLayer(reinterpret_cast<void*>(static_cast<intptr_t>(CCB_ID_ARENA_PAGE)), nullptr);
        }
        break;
    case 3:
        scene->pushUI(CCB_ID_GIFT_POP_UP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
        break;
    case 4: {
        // The shop page is not opened here: the request's reply, kShopInfoReply in
        // doWithNetworkData, imports the fair page with the reply as its data.
        OPShopInfo request;
        request.set_version(0);
        network->send(kShopInfoRequest, &request, true, true);
        break;
    }
    case 5: {
        // Opening the refinement popup clears the refine badge in the bubble centre as well as on
        // screen, so checkRefineEquip does not show it again until new white equipment arrives.
        CBubbleCenter::getInstance()->setRefineBubbleVisible(false);
        setVisibleIf(m_pRefineBubble, false);
        EquipListUtil util;
        std::vector<int64_t> ids = util.save_noArtifaceList_Util();
        scene->pushUI(CCB_ID_EQUIPMENT_REFINEMENT_POP_UP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE, &ids);
        break;
    }
    case 6:
        // Below the fight threshold a toast shows; otherwise the team info is requested, and the
        // regiment war page opens only when kTeamInfoReply arrives.
        if (player()->getFight() < kRegimentWarFight) {
            TSToast::showToast("战力小于1500，不能进团战！", 2.0f, kWhite);
        } else {
            OPTeamInfo request;
            request.set_version(1);
            network->send(kTeamInfoRequest, &request, true, true);
        }
        break;
    case 7:
        // Below the level threshold a toast shows; otherwise the guild reply decides between the
        // guild page and the recommendation popup.
        if (player()->getLevel() < kGuildLevel) {
            TSToast::showToast("您的等级不足12级，不能进入公会", 2.0f, kWhite);
        } else {
            AllianceShow request;
            request.set_version(1);
            network->send(kGuildShowRequest, &request, true, true);
        }
        break;
    case 9:
        scene->pushUI(CCB_ID_MAIL_POP_UP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
        break;
    case 10:
        scene->pushUI(CCB_ID_ANNOUNCEMENT_PAGE, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
        break;
    case 11:
        importLayer(reinterpret_cast<void*>(static_cast<intptr_t>(CCB_ID_ACTIVITIES_PAGE)), nullptr);
        break;
    case 12:
        scene->pushUIById(CCB_ID_RECHARGE_POP_UP, reinterpret_cast<void*>(static_cast<intptr_t>(1)));
        break;
    case 13:
        importLayer(reinterpret_cast<void*>(static_cast<intptr_t>(CCB_ID_MESSAGE_BOARD_POP_UP)), nullptr);
        break;
    default:
        break;
    }
}

// Button handlers below open their page in the shared slot or as a popup; none of them sends a
// request.
void CMainFrame::onClickRankinglist(CCObject* /*sender*/, unsigned int /*event*/)
{
    importLayer(reinterpret_cast<void*>(static_cast<intptr_t>(CCB_ID_RANKING_SELECT_LIST_POPUP)), nullptr);
}

void CMainFrame::_onClickHelp(CCObject* /*sender*/, unsigned int /*event*/)
{
    CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE);
}

void CMainFrame::_onClickSign(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The sign page gets this frame as its activity delegate, so its closing reaches closeActivity
    // and restores the main view.
    importLayer(reinterpret_cast<void*>(static_cast<intptr_t>(CCB_ID_ACTIVITIES_CONTINUOUS_LANDING_REWARD)),
                static_cast<CActivityDelegate*>(this));
}

void CMainFrame::_onFestivalBut(CCObject* /*sender*/, unsigned int /*event*/)
{
    _openPanel(CCB_ID_ACTIVITY_FESTIVAL);
}

void CMainFrame::_onLuckyWheelClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    _openPanel(CCB_ID_ACTIVITIES_TURNTABLE);
}

void CMainFrame::_onChargeRewardClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    // After opening the charge reward panel the pulse is stopped and the player's flag cleared, so
    // _chargeRewardAction does not restart it on the next entry.
    _openPanel(CCB_ID_ACTIVITIES_SUFFICIENT_INCENTIVES);
    if (m_pChargeReward != nullptr) {
        m_pChargeReward->stopAllActions();
    }
    player()->setChargeRewardShow(false);
}

void CMainFrame::_onClickFriend(CCObject* /*sender*/, unsigned int /*event*/)
{
    importLayer(reinterpret_cast<void*>(static_cast<intptr_t>(CCB_ID_FRIEND_POPUP)), nullptr);
}

void CMainFrame::_onClickChat(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Opens the battle page with an intent of type 2 instead of using the page slot.
    _Battle_Intent intent;
    intent.type = 2;
    if (CMainScene* scene = CMainScene::running()) {
        // Drops this page: nothing of it is touched afterwards.
        scene->startLayer(CCB_ID_BATTLE_PAGE, &intent);
    }
}

void CMainFrame::_onMusicSet(CCObject* /*sender*/, unsigned int /*event*/)
{
    CUserDefaultManager* settings = CUserDefaultManager::getInstance();
    // With music on the background music is stopped; with it off the setting is stored as on,
    // flushed and track 0 starts. The button picture is then taken from the stored setting.
    if (settings->getValue(USER_KEY_MUSIC, true)) {
        SoundManager::getInstance()->StopBackgroundMusic();
    } else {
        settings->setValue(USER_KEY_MUSIC, true);
        settings->flush();
        SoundManager::getInstance()->PlayBackgroundMusic(0);
    }
    _musicSet();
}

void CMainFrame::_musicSet()
{
    const bool on = CUserDefaultManager::getInstance()->getValue(USER_KEY_MUSIC, true);
    // Only the normal and highlighted states take the music picture.
    setFrameBackground(m_pMusicSetBut, on ? "btn_170.png" : "btn_171.png", kGroupButtonStates, 2);
}

// ---- folding groups ----

CCProgressTimer* CMainFrame::_createWipe(CCNode* group, const CCPoint& rate)
{
    // Captures a still picture of a button group, wrapped in a bar-type progress timer that wipes
    // it in or out; rate (1,0) wipes horizontally, (0,1) vertically. Returns null, making no wipe,
    // for a missing or unattached group or a failed texture.
    if (group == nullptr || group->getParent() == nullptr) {
        return nullptr;
    }
    const CCPoint position = group->getPosition();
    const CCSize size = group->getContentSize();
    // At least one pixel each way, since a zero-sized render texture cannot be made.
    const int width = std::max(1, static_cast<int>(size.width));
    const int height = std::max(1, static_cast<int>(size.height));
    CCRenderTexture* texture = CCRenderTexture::create(width, height);
    if (texture == nullptr) {
        return nullptr;
    }
    const bool visible = group->isVisible();
    // The group is drawn even when hidden, so a folded group still yields a full picture;
    // visibility and position are restored right after.
    group->setVisible(true);
    // At the origin, less its anchor's offset, so the whole group lands in the texture.
    const CCPoint anchor = group->getAnchorPoint();
    group->setPosition(CCPoint(anchor.x * size.width, anchor.y * size.height));
    texture->begin();
    group->visit();
    texture->end();
    group->setPosition(position);
    group->setVisible(visible);

    // The picture shares the render texture's texture; the render texture's content is stored
    // upside down, hence the Y flip.
    CCSprite* picture = CCSprite::createWithTexture(texture->getSprite()->getTexture());
    if (picture == nullptr) {
        return nullptr;
    }
    picture->setFlipY(true);
    CCProgressTimer* wipe = CCProgressTimer::create(picture);
    if (wipe == nullptr) {
        return nullptr;
    }
    wipe->setType(kCCProgressTimerTypeBar);
    wipe->setBarChangeRate(rate);
    wipe->setMidpoint(CCPoint(0.0f, 0.0f));
    // Full percentage with the group's own anchor and position, so the wipe covers the group
    // exactly until an animation starts.
    wipe->setPercentage(100.0f);
    wipe->setAnchorPoint(anchor);
    wipe->setPosition(position);
    wipe->setVisible(false);
    // Added hidden beside the group at its z-order; onEnter raises the groups to 100 before this
    // so the wipes come out above the other layout nodes.
    group->getParent()->addChild(wipe, group->getZOrder());
    return wipe;
}

void CMainFrame::_createButtonGroupAnimateRow()
{
    // An older wipe is removed first, so each frame holds one row wipe at most.
    if (m_pRowAnimate != nullptr) {
        m_pRowAnimate->removeFromParent();
        m_pRowAnimate = nullptr;
    }
    m_pRowAnimate = _createWipe(m_pccbButtonGroupRow, CCPoint(1.0f, 0.0f));
    // When the groups start folded, the real group is hidden and the wipe waits at the folded
    // place, shifted right by the group's width; unfolding moves it back onto the group.
    if (!m_bButtonGroupShow && m_pccbButtonGroupRow != nullptr) {
        m_pccbButtonGroupRow->setVisible(false);
        if (m_pRowAnimate != nullptr) {
            const CCPoint p = m_pccbButtonGroupRow->getPosition();
            m_pRowAnimate->setPosition(CCPoint(p.x + m_pccbButtonGroupRow->getContentSize().width, p.y));
        }
    }
}

void CMainFrame::_createButtonGroupAnimateCol()
{
    // Same as the row wipe, but folding goes down by the group's height, and the toggle button's
    // picture is set to match the folded state.
    if (m_pColAnimate != nullptr) {
        m_pColAnimate->removeFromParent();
        m_pColAnimate = nullptr;
    }
    m_pColAnimate = _createWipe(m_pccbButtonGroupCol, CCPoint(0.0f, 1.0f));
    if (!m_bButtonGroupShow && m_pccbButtonGroupCol != nullptr) {
        m_pccbButtonGroupCol->setVisible(false);
        if (m_pColAnimate != nullptr) {
            const CCPoint p = m_pccbButtonGroupCol->getPosition();
            m_pColAnimate->setPosition(CCPoint(p.x, p.y - m_pccbButtonGroupCol->getContentSize().height));
        }
        _setGroupButtonState();
    }
}

// Retakes both pictures, so a wipe shows the groups as they currently look, such as their current
// badges.
void CMainFrame::rebuildWipePictures()
{
    _createButtonGroupAnimateRow();
    _createButtonGroupAnimateCol();
}

void CMainFrame::_onClickShowButtons(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Pictures are retaken only before folding, when the groups are visible; before unfolding the
    // wipes made while folded are reused.
    if (m_bButtonGroupShow) {
        rebuildWipePictures();
    }
    // Without both wipes and both groups nothing animates and the fold state stays as it was.
    if (m_pRowAnimate == nullptr || m_pColAnimate == nullptr || m_pccbButtonGroupRow == nullptr ||
        m_pccbButtonGroupCol == nullptr) {
        return;
    }
    m_pRowAnimate->setVisible(true);
    m_pColAnimate->setVisible(true);
    if (m_pccbButtonShow != nullptr) {
        // The toggle button stays disabled until _colAnimateDone, so a second tap cannot start a
        // wipe while one runs.
        m_pccbButtonShow->setEnabled(false);
    }
    const CCPoint row = m_pccbButtonGroupRow->getPosition();
    const CCPoint col = m_pccbButtonGroupCol->getPosition();
    CCPoint rowTarget = row;
    CCPoint colTarget = col;
    // Folding hides the real groups at once and plays the wipes in reverse toward the folded
    // places; for a row at x = 500 with width 300 the row wipe ends at x = 800, which is where the
    // next unfold starts from.
    if (m_bButtonGroupShow) {
        m_pccbButtonGroupRow->setVisible(false);
        m_pccbButtonGroupCol->setVisible(false);
        m_pRowAnimate->setReverseProgress(true);
        m_pRowAnimate->setMidpoint(CCPoint(1.0f, 0.0f));
        m_pColAnimate->setReverseProgress(true);
        m_pColAnimate->setMidpoint(CCPoint(0.0f, 0.0f));
        rowTarget = CCPoint(row.x + m_pccbButtonGroupRow->getContentSize().width, row.y);
        colTarget = CCPoint(col.x, col.y - m_pccbButtonGroupCol->getContentSize().height);
    } else {
        // Unfolding plays forward from the folded places back to the groups' own positions, which
        // stay as the targets.
        m_pRowAnimate->setReverseProgress(false);
        m_pRowAnimate->setMidpoint(CCPoint(0.0f, 0.0f));
        m_pColAnimate->setReverseProgress(false);
        m_pColAnimate->setMidpoint(CCPoint(0.0f, 1.0f));
    }
    struct Run {
        CCProgressTimer* wipe;
        CCPoint target;
        SEL_CallFuncN done;
    };
    // Both wipes start together and last kWipeSeconds each; the row's callback flips
    // m_bButtonGroupShow and the column's then reads the flipped value, so their order matters.
    for (const Run& run : {Run{m_pRowAnimate, rowTarget, callfuncN_selector(CMainFrame::_rowAnimateDone)},
                           Run{m_pColAnimate, colTarget, callfuncN_selector(CMainFrame::_colAnimateDone)}}) {
        run.wipe->stopAllActions();
        // Each run starts from zero percent, which with reversed progress means the picture starts
        // full.
        run.wipe->setPercentage(0.0f);
        CCFiniteTimeAction* both = CCSpawn::create(CCProgressTo::create(kWipeSeconds, 100.0f),
                                                   CCMoveTo::create(kWipeSeconds, run.target), nullptr);
        run.wipe->runAction(CCSequence::create(both, CCCallFuncN::create(this, run.done), nullptr));
    }
}

void CMainFrame::_rowAnimateDone(CCNode* /*sender*/)
{
    // Only this callback flips the fold state; _colAnimateDone relies on it having run first.
    m_bButtonGroupShow = !m_bButtonGroupShow;
    setVisibleIf(m_pccbButtonGroupRow, m_bButtonGroupShow);
    setVisibleIf(m_pRowAnimate, false);
}

void CMainFrame::_colAnimateDone(CCNode* /*sender*/)
{
    // Finishes the toggle: shows or hides the column group, re-enables the button, updates its
    // picture and stores the new fold state so the next frame starts the same way.
    setVisibleIf(m_pccbButtonGroupCol, m_bButtonGroupShow);
    setVisibleIf(m_pColAnimate, false);
    if (m_pccbButtonShow != nullptr) {
        m_pccbButtonShow->setEnabled(true);
    }
    _setGroupButtonState();
    CUserDefaultManager* settings = CUserDefaultManager::getInstance();
    settings->setValue(USER_KEY_BUTTON_GROUP, m_bButtonGroupShow);
    settings->flush();
}

void CMainFrame::_setGroupButtonState()
{
    if (m_pccbButtonShow == nullptr) {
        return;
    }
    // The picture follows the fold state across all three states of the toggle button.
    setFrameBackground(m_pccbButtonShow, m_bButtonGroupShow ? "btn_166.png" : "btn_165.png", kGroupButtonStates, 3);
    m_pccbButtonShow->setPosition(m_pccbButtonShow->getPosition());
}

// ---- information bar ----

float CMainFrame::expPercentage(int experience, int upExperience)
{
    // A zero or negative requirement yields an empty bar instead of dividing by zero.
    if (upExperience <= 0) {
        return 0.0f;
    }
    // For example 50 of 200 gives 25; results are clamped to 0..100, so 300 of 200 gives a full
    // bar.
    const float percent = static_cast<float>(experience) / static_cast<float>(upExperience) * 100.0f;
    return std::min(100.0f, std::max(0.0f, percent));
}

// Builds the experience bar as a horizontal progress timer over the exp node's place, left to
// right, added to the same parent.
void CMainFrame::_createExpBar()
{
    if (m_pccbExp == nullptr || m_pccbExp->getParent() == nullptr) {
        return;
    }
    CCSprite* sprite = CCSprite::createWithSpriteFrameName("img_446.png");
    CCProgressTimer* bar = sprite != nullptr ? CCProgressTimer::create(sprite) : nullptr;
    if (bar == nullptr) {
        CCLog("CMainFrame: no img_446.png; no experience bar");
        return;
    }
    bar->setType(kCCProgressTimerTypeBar);
    bar->setMidpoint(CCPoint(0.0f, 0.0f));
    bar->setBarChangeRate(CCPoint(1.0f, 0.0f));
    bar->setAnchorPoint(m_pccbExp->getAnchorPoint());
    bar->setPosition(m_pccbExp->getPosition());
    const CCSize frame = sprite->getContentSize();
    const CCSize slot = m_pccbExp->getContentSize();
    // The bar is stretched to the slot's size: a 100x10 frame in a 200x10 slot gets scale 2 by 1.
    if (frame.width > 0.0f && frame.height > 0.0f) {
        bar->setScaleX(slot.width / frame.width);
        bar->setScaleY(slot.height / frame.height);
    }
    m_pccbExp->getParent()->addChild(bar);
    m_pExpBar = bar;
}

// Creates the VIP number as a bitmap-font label in the posVIP node's place; _fillRoleInfor and the
// VIP event only update its text afterwards.
void CMainFrame::_createVIP()
{
    if (m_pccbPosVIP == nullptr || m_pccbPosVIP->getParent() == nullptr) {
        return;
    }
    m_pVIPNumber = CCLabelBMFont::create(std::to_string(player()->getVipLevel()).c_str(), "wenzi.fnt");
    if (m_pVIPNumber != nullptr) {
        m_pVIPNumber->setAnchorPoint(m_pccbPosVIP->getAnchorPoint());
        m_pVIPNumber->setPosition(m_pccbPosVIP->getPosition());
        m_pccbPosVIP->getParent()->addChild(m_pVIPNumber);
    }
}

// Same as the VIP label, for the fight number in the posFight node's place.
void CMainFrame::_createFight()
{
    if (m_pccbPosFight == nullptr || m_pccbPosFight->getParent() == nullptr) {
        return;
    }
    m_pFightNumber = CCLabelBMFont::create(std::to_string(player()->getFight()).c_str(), "shuzi.fnt");
    if (m_pFightNumber != nullptr) {
        m_pFightNumber->setAnchorPoint(m_pccbPosFight->getAnchorPoint());
        m_pFightNumber->setPosition(m_pccbPosFight->getPosition());
        m_pccbPosFight->getParent()->addChild(m_pFightNumber);
    }
}

void CMainFrame::_createModules()
{
    // The wipes are pictures of the groups as they stand, taken anew; the bar and the labels
    // are made on the first entry and only filled after.
    _createButtonGroupAnimateRow();
    _createButtonGroupAnimateCol();
    // Each of these stays null when its place node is missing, so a later entry tries again.
    if (m_pExpBar == nullptr) {
        _createExpBar();
    }
    if (m_pVIPNumber == nullptr) {
        _createVIP();
    }
    if (m_pFightNumber == nullptr) {
        _createFight();
    }
}

void CMainFrame::_fillExp()
{
    if (m_pExpBar != nullptr) {
        // Fills the bar with the player's experience as a percentage of the level requirement, via
        // expPercentage.
        m_pExpBar->setPercentage(expPercentage(player()->getExperience(), player()->getUpExperience()));
    }
}

void CMainFrame::_fillRoleInfor()
{
    CPlayerData* p = player();
    char text[64];
    if (m_pccbHead != nullptr) {
        // The portrait file name comes from sex times 100 plus race: sex 1 and race 2 give
        // head_102.png.
        std::snprintf(text, sizeof(text), "head_%d.png", p->getSex() * 100 + p->getRace());
        // A missing portrait is logged and the head keeps whatever it showed before.
        if (!m_pccbHead->initWithFile(text)) {
            CCLog("CMainFrame: no portrait %s", text);
        }
    }
    // Server names reach a plain label, never markup.
    if (m_pccbName != nullptr) {
        m_pccbName->setString(p->getName().c_str());
    }
    if (m_pccbLevel != nullptr) {
        std::snprintf(text, sizeof(text), "Lv.%d", p->getLevel());
        m_pccbLevel->setString(text);
    }
    if (m_pccbSilver != nullptr) {
        // Silver is printed as a 64-bit integer so large amounts show in full.
        std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(p->getSilver()));
        m_pccbSilver->setString(text);
    }
    if (m_pccbGold != nullptr) {
        m_pccbGold->setString(std::to_string(p->getGolden()).c_str());
    }
    if (m_pVIPNumber != nullptr) {
        m_pVIPNumber->setString(std::to_string(p->getVipLevel()).c_str());
    }
    // Experience and fight number come last; labels that were not created are skipped.
    _fillExp();
    if (m_pFightNumber != nullptr) {
        m_pFightNumber->setString(std::to_string(p->getFight()).c_str());
    }
}

// ---- badges ----

void CMainFrame::checkNewGift()
{
    // Each check copies one flag from the bubble centre onto its badge; the badge nodes themselves
    // hold no state.
    setVisibleIf(m_pGiftBubble, CBubbleCenter::getInstance()->isGiftBubbleVisible());
}

void CMainFrame::checkNewMail()
{
    setVisibleIf(m_pMailBubble, CBubbleCenter::getInstance()->isMailBubbleVisible());
}

void CMainFrame::checkOpenRegimentWar()
{
    setVisibleIf(m_pRegimentWarBubble, CBubbleCenter::getInstance()->isTeamFightBubbleVisible());
}

void CMainFrame::checkNewActivity()
{
    CBubbleCenter* c = CBubbleCenter::getInstance();
    // One activity badge stands for all activity kinds: it shows when any one of them is flagged.
    setVisibleIf(m_pActivityBubble, c->isOpenServerVisible() || c->isPayVisible() || c->isRoundWheelVisible() ||
                                        c->isPlanVisible() || c->isVIPGrowVisible() || c->isVIPVisible() ||
                                        c->isFestival() || c->isMonthCardVisible());
}

void CMainFrame::checkNewSign()
{
    setVisibleIf(m_pSignBubble, CBubbleCenter::getInstance()->isSignBubbleVisible());
}

void CMainFrame::checkNewGuild()
{
    setVisibleIf(m_pGuildBubble, CBubbleCenter::getInstance()->isSociatyBubbleVisible());
}

void CMainFrame::checkNewFriend()
{
    setVisibleIf(m_pFriendBubble, CBubbleCenter::getInstance()->isFriendBubbleVisible());
}

void CMainFrame::checkRefineEquip()
{
    // Without the badge node nothing changes, not even the bubble centre flag.
    if (m_pRefineBubble == nullptr) {
        return;
    }
    CBubbleCenter* c = CBubbleCenter::getInstance();
    bool visible = c->isRefineBubbleVisible();
    // White equipment in the bag turns the refine flag on in the bubble centre too, so it stays on
    // until the refinement button clears it.
    if (!visible && CDataCenter::getInstance()->getEquipDataCenter()->isHasWhiteEquipBag()) {
        c->setRefineBubbleVisible(true);
        visible = true;
    }
    m_pRefineBubble->setVisible(visible);
}

void CMainFrame::checkNewChat()
{
    setVisibleIf(m_pChatBubble, CBubbleCenter::getInstance()->isChatBubbleVisible());
}

// Refreshes every badge at once on entry; events refresh them singly in notifyEvent.
void CMainFrame::_checkBadges()
{
    checkNewGift();
    checkNewMail();
    checkOpenRegimentWar();
    checkNewActivity();
    checkNewSign();
    checkNewGuild();
    checkNewFriend();
    checkRefineEquip();
    checkNewChat();
}

// ---- online reward ----

std::string CMainFrame::onlineTimeText(int seconds)
{
    // Formats seconds as HH:MM:SS: 3725 gives 01:02:05, a negative value gives 00:00:00, and hours
    // are not capped, so 360000 gives 100:00:00.
    seconds = std::max(0, seconds);
    char h[16];
    char m[16];
    char s[16];
    std::snprintf(h, sizeof(h), "%02d", seconds / 3600);
    std::snprintf(m, sizeof(m), "%02d", seconds % 3600 / 60);
    std::snprintf(s, sizeof(s), "%02d", seconds % 60);
    char text[64];
    std::snprintf(text, sizeof(text), "%s:%s:%s", h, m, s);
    return text;
}

void CMainFrame::_onlineTime()
{
    if (m_pOnLineTime != nullptr) {
        // Shows the remaining online-reward time kept in m_nOnlineSeconds.
        m_pOnLineTime->setString(onlineTimeText(m_nOnlineSeconds).c_str());
    }
}

// Starts the endless scale pulse that marks the chest as ready; earlier actions are stopped first
// so pulses do not stack.
void CMainFrame::_startChestPulse()
{
    if (m_pOnLineBox == nullptr) {
        return;
    }
    m_pOnLineBox->stopAllActions();
    m_pOnLineBox->runAction(CCRepeatForever::create(
        CCSequence::create(CCScaleTo::create(0.3f, 0.9f), CCScaleTo::create(0.3f, 0.7f), nullptr)));
}

// Sets the online-reward view from two stored values: the player's step, where zero hides the
// whole node, and the absolute reward time in CGameRuntimeInfor, set in _onOnlineReward.
void CMainFrame::_onLineReward()
{
    if (player()->getOnLineStep() == 0) {
        setVisibleIf(m_pOnlineNode, false);
        return;
    }
    const long rewardTime = CGameRuntimeInfor::getInstance()->getOnlineStep();
    const long now = nowSeconds();
    // Before the reward time a countdown runs once a second with the chest still; at or after it
    // the time text hides, the chest pulses and the countdown stops.
    if (now < rewardTime) {
        const int64_t left = static_cast<int64_t>(rewardTime) - now;
        // The remaining time is clamped to int so a far-off reward time cannot wrap
        // m_nOnlineSeconds.
        m_nOnlineSeconds = static_cast<int>(std::min<int64_t>(left, INT_MAX));
        _onlineTime();
        if (m_pOnLineBox != nullptr) {
            m_pOnLineBox->stopAllActions();
        }
        schedule(schedule_selector(CMainFrame::_onLineTimeSchedule), 1.0f);
        setVisibleIf(m_pOnLineTime, true);
    } else {
        m_nOnlineSeconds = 0;
        setVisibleIf(m_pOnLineTime, false);
        _startChestPulse();
        unschedule(schedule_selector(CMainFrame::_onLineTimeSchedule));
    }
    setVisibleIf(m_pOnlineNode, true);
}

// Called once a second by the schedule from _onLineReward; does nothing once the count has run
// out.
void CMainFrame::_onLineTimeSchedule(float /*dt*/)
{
    if (m_nOnlineSeconds < 1) {
        return;
    }
    m_nOnlineSeconds = std::max(0, m_nOnlineSeconds - 1);
    if (m_nOnlineSeconds > 0) {
        _onlineTime();
        return;
    }
    // On reaching zero the view switches to the ready state, as _onLineReward does at or past the
    // reward time.
    setVisibleIf(m_pOnLineTime, false);
    _startChestPulse();
    unschedule(schedule_selector(CMainFrame::_onLineTimeSchedule));
    setVisibleIf(m_pOnlineNode, true);
}

void CMainFrame::_onRewarBox(CCObject* /*sender*/, unsigned int /*event*/)
{
    onRewarBox();
}

// A claim is sent only when the countdown is over; the reply arrives in _onOnlineReward through
// kOnlineRewardReply.
void CMainFrame::onRewarBox()
{
    if (m_nOnlineSeconds <= 0) {
        OPOnlineReward request;
        request.set_onlinestep(player()->getOnLineStep());
        CNetworkCenter::getInstance()->send(kOnlineRewardRequest, &request, true, false);
    } else {
        TSToast::showToast("时间未到，请耐心等待", 1.0f, kWhite);
    }
}

// Splits an underscore-separated reward text into at most three integers: "30001_2005_3" gives
// 30001, 2005 and 3, "5" gives just 5, and an empty text gives none.
void CMainFrame::stringToRewardInfor(const std::string& text, std::vector<int>& out)
{
    out.clear();
    if (text.empty()) {
        return;
    }
    size_t at = 0;
    while (out.size() < 3) {
        const size_t next = text.find('_', at);
        // The last piece runs to the end of the text; later pieces beyond the third are never
        // read.
        const std::string piece = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
        errno = 0;
        // A piece that is not a number reads as 0, and values beyond int are clamped to INT_MIN or
        // INT_MAX.
        const long value = std::strtol(piece.c_str(), nullptr, 10);
        out.push_back(static_cast<int>(std::max<long>(INT_MIN, std::min<long>(INT_MAX, value))));
        if (next == std::string::npos) {
            break;
        }
        at = next + 1;
    }
}

// Turns three reward numbers into a line and colour: the first number divided by 10000 gives the
// kind, the second the item or equipment id, the third the count; 30001 gives kind 3.
bool CMainFrame::rewardText(const std::vector<int>& numbers, std::string& text, ccColor3B& colour)
{
    text.clear();
    colour = kGreen;
    // Fewer than three numbers give false and no text; an unknown kind or id still gives true,
    // with an empty line.
    if (numbers.size() < 3) {
        return false;
    }
    const int kind = numbers[0] / 10000;
    const int id = numbers[1];
    const int count = numbers[2];
    char line[256];
    line[0] = '\0';
    if (kind == 1) {
        switch (id) {
        case 1001:
            std::snprintf(line, sizeof(line), "获得 %d钻石", count);
            break;
        case 1002:
            std::snprintf(line, sizeof(line), "获得 %d金币", count);
            break;
        case 1004:
            std::snprintf(line, sizeof(line), "获得 %d经验", count);
            break;
        case 1009:
            std::snprintf(line, sizeof(line), "获得 %d次挑战Boss", count);
            break;
        default:
            break;
        }
    } else if (kind == 3) {
        // Chip items take their colour from the chip id, with green as the fallback.
        colour = GetEquipChipColor(id, kGreen);
        if (const ITEM_INFOR* item = CResourceControl::getInstance()->getResItem()->getItem(id)) {
            std::snprintf(line, sizeof(line), "获得 %s*%d", item->name.c_str(), count);
        }
    } else if (kind == 4) {
        if (const EQUIPMENT* equipment = CResourceControl::getInstance()->getResEquipment()->getEquitment(id)) {
            // Equipment takes its quality colour and shows its level and name; no count is shown
            // for it.
            colour = GetEquipmentColor(equipment->quality);
            std::snprintf(line, sizeof(line), "获得 Lv.%d %s", equipment->level, equipment->name.c_str());
        }
    }
    text = line;
    return true;
}

// Shows one reward line as overlapped text; nothing is shown when rewardText rejects the numbers.
void CMainFrame::_showReward(std::vector<int>& numbers)
{
    std::string text;
    ccColor3B colour = kGreen;
    if (!rewardText(numbers, text, colour)) {
        return;
    }
    CTextOverLapped* overlay = CTextOverLapped::create();
    if (overlay != nullptr) {
        overlay->addText(text, colour);
        overlay->display(true);
    }
}

void CMainFrame::_onOnlineReward(const std::string& body)
{
    OPOnlineRewardRet reply;
    // The reply gives the next step; the chest pulse is stopped because the current reward is
    // claimed.
    parseBody(reply, body);
    if (m_pOnLineBox != nullptr) {
        m_pOnLineBox->stopAllActions();
    }
    const int step = reply.onlinestepret();
    player()->setOnLineStep(step);
    // The next reward time is now plus the step times 60: a step of 5 at now = 1000 gives 1300.
    // Step 0 stores 0, and _onLineReward then hides the node.
    const int64_t rewardTime = step != 0 ? static_cast<int64_t>(nowSeconds()) + static_cast<int64_t>(step) * 60 : 0;
    CGameRuntimeInfor::getInstance()->setOnlineStep(
        static_cast<long>(std::max<int64_t>(LONG_MIN, std::min<int64_t>(LONG_MAX, rewardTime))));
    // The view is refreshed before the reward text, so the new countdown starts right away.
    _onLineReward();
    std::vector<int> numbers;
    stringToRewardInfor(reply.reward(), numbers);
    if (!numbers.empty()) {
        _showReward(numbers);
    }
    if (reply.has_equipinfo()) {
        // Equipment that comes with the reward is added to the equipment store as a one-piece
        // list.
        std::list<EquipInfo> pieces{reply.equipinfo()};
        CDataCenter::getInstance()->getEquipDataCenter()->addByList(pieces);
    }
}

// ---- award texts ----

void CMainFrame::_showAwardEffect(std::string text)
{
    if (m_pccbPosEffect == nullptr || m_pccbPosEffect->getParent() == nullptr) {
        return;
    }
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "DroidSansFallback.ttf", 30.0f);
    if (label == nullptr) {
        return;
    }
    label->setColor(kGreen);
    label->enableStroke(kGreen, 1.0f);
    label->setPosition(m_pccbPosEffect->getPosition());
    label->setVisible(false);
    m_pccbPosEffect->getParent()->addChild(label);
    _startEffectAction(label);
}

void CMainFrame::_startEffectAction(CCNode* label)
{
    label->stopAllActions();
    cc_timeval now{};
    CCTime::getTimeOfDay(&now, nullptr);
    CCArray* steps = CCArray::create();
    // A text begun in the same second as the previous one waits a second first, so the two do not
    // overlap; m_tLastEffect then records this start.
    if (now.tv_sec == m_tLastEffect.tv_sec) {
        steps->addObject(CCDelayTime::create(1.0f));
    }
    steps->addObject(CCShow::create());
    // The label rises 100 points over 1.5 seconds while fading over 2 seconds; half a second later
    // it removes itself.
    steps->addObject(CCSpawn::create(CCMoveBy::create(1.5f, CCPoint(0.0f, 100.0f)), CCFadeOut::create(2.0f), nullptr));
    steps->addObject(CCDelayTime::create(0.5f));
    steps->addObject(CCCallFuncN::create(this, callfuncN_selector(CMainFrame::_animateEffectDone)));
    label->runAction(CCSequence::create(steps));
    m_tLastEffect = now;
}

// Removes the finished award label; it is not kept anywhere else.
void CMainFrame::_animateEffectDone(CCNode* label)
{
    label->removeFromParent();
}

// ---- activity indicators ----

void CMainFrame::_festivalBuffView()
{
    // The festival buff shows only when the player has a festival with an id below
    // CFestivalBuff::kFirstEventId; it is rebuilt from scratch each time.
    if (m_pFestivalBuff == nullptr) {
        return;
    }
    const std::vector<int>* festivals = player()->getFestivalList();
    const bool any =
        std::any_of(festivals->begin(), festivals->end(), [](int id) { return id < CFestivalBuff::kFirstEventId; });
    m_pFestivalBuff->removeAllChildren();
    CCNode* panel = any ? CCCBFactory::getInstance()->createCCB(CCB_ID_UI_BUTTEN, nullptr, nullptr) : nullptr;
    // The panel is filled only when it is a CFestivalBuff; any created panel is still added.
    if (auto* buff = dynamic_cast<CFestivalBuff*>(panel)) {
        buff->setContent();
    }
    if (panel != nullptr) {
        m_pFestivalBuff->addChild(panel);
        m_pFestivalBuff->setVisible(true);
    } else {
        m_pFestivalBuff->setVisible(false);
    }
}

void CMainFrame::_luckyWheelView()
{
    if (m_pLuckywheel == nullptr) {
        return;
    }
    const std::vector<int>* festivals = player()->getFestivalList();
    // The wheel shows only when the festival list holds 10000.
    if (std::find(festivals->begin(), festivals->end(), 10000) != festivals->end()) {
        // Alone, it takes the festival buff's place; measured from the layout's place, so a
        // second entry does not move it again.
        m_pLuckywheel->setPosition(festivals->size() <= 1 ? m_luckywheelHome + CCPoint(-80.0f, 0.0f)
                                                          : m_luckywheelHome);
        m_pLuckywheel->setVisible(true);
    } else {
        m_pLuckywheel->setVisible(false);
    }
}

void CMainFrame::_chargeRewardAction()
{
    // The charge reward node pulses only while the player's flag is set; _onChargeRewardClick
    // clears it.
    if (m_pChargeReward == nullptr || !player()->getChargeRewardShow()) {
        return;
    }
    m_pChargeReward->stopAllActions();
    m_pChargeReward->runAction(CCRepeatForever::create(
        CCSequence::create(CCScaleTo::create(0.8f, 1.1f), CCScaleTo::create(0.8f, 0.9f), nullptr)));
}

void CMainFrame::_signView()
{
    // Once continuous signing has ended, the sign node hides and the online node moves 70 points
    // right of its layout place, measured from home so repeated entries do not shift it further.
    if (!player()->IsSignContinouslyEnd()) {
        return;
    }
    setVisibleIf(m_pccbNodeSign, false);
    if (m_pOnlineNode != nullptr) {
        m_pOnlineNode->setPosition(m_onlineNodeHome + CCPoint(70.0f, 0.0f));
    }
}

void CMainFrame::_offlineReport()
{
    // An offline battle result with a map id is shown once as a report popup, then replaced by an
    // empty result so the next entry skips it.
    BattleData* battle = CDataCenter::getInstance()->getBattleDataCenter();
    const PushOfflineResult* result = battle->getBattleOfflineData();
    if (!result->has_mapid()) {
        return;
    }
    CCNode* popup = CScenseManager::getInstance()->pushUI(CCB_ID_BATTLE_ACCOUNT_POP_UP, ZORDER_INSCENSE_HELP,
                                                          SCENSE_NODE_TAG_BATTLE_REPORT);
    auto* report = dynamic_cast<CBattleAccountPopUp*>(popup);
    if (report == nullptr) {
        // Kept for the next entry: the report shows once it can be shown.
        return;
    }
    report->showOfflineFightAccount(*result);
    battle->setBattleOfflineData(PushOfflineResult());
}

// ---- life cycle ----

void CMainFrame::onEnter()
{
    // Touch is turned on, but ccTouchBegan claims nothing, so touches pass through to the nodes
    // below.
    CCLayer::onEnter();
    setTouchEnabled(true);
    for (CCNode* group : {m_pccbButtonGroupRow, m_pccbButtonGroupCol}) {
        if (group != nullptr) {
            // The groups go to z-order 100 before _createModules, since the wipes copy their
            // group's z-order.
            group->setZOrder(100);
        }
    }
    // The order matters: labels and bars are created before they are filled, and the effect clock
    // is reset so the first award text is not delayed.
    _musicSet();
    _createModules();
    _fillRoleInfor();
    _onLineReward();
    _festivalBuffView();
    _luckyWheelView();
    _chargeRewardAction();
    CCTime::getTimeOfDay(&m_tLastEffect, nullptr);
    // Subscriptions start only after the views exist, so the first events find their nodes.
    registerPageEvents(kMainFrameEvents, this);
    registerPageReplies(kReplies, this);
    // The offline report is pushed after the frame has subscribed, and the badges are refreshed
    // last so they reflect any change made on entry.
    _offlineReport();
    _checkBadges();
    _signView();
}

void CMainFrame::onExit()
{
    // Everything started in onEnter is stopped: the chest pulse, the countdown and both
    // subscriptions, so no callback reaches the frame while it is off screen.
    CCLayer::onExit();
    if (m_pOnLineBox != nullptr) {
        m_pOnLineBox->stopAllActions();
    }
    unschedule(schedule_selector(CMainFrame::_onLineTimeSchedule));
    withdrawPageEvents(kMainFrameEvents, this);
    withdrawPageReplies(kReplies, this);
}

// Claims no touch, so no touch is swallowed despite the swallowing registration.
bool CMainFrame::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    return false;
}

bool CMainFrame::claimsTouchAt(const CCPoint& /*location*/)
{
    return false;
}

void CMainFrame::registerWithTouchDispatcher()
{
    // Registered as a targeted, swallowing delegate at kTouchPriority; swallowing has no effect
    // while ccTouchBegan returns false.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void CMainFrame::doWithNetworkData(int commandId, const std::string& body)
{
    // Each case answers a request sent from this frame; the page for that feature opens only when
    // its reply has arrived.
    switch (commandId) {
    case kGuildShowReply: {
        AllianceShowRet reply;
        parseBody(reply, body);
        // A player in a guild gets their guild stored and the guild page; one without gets the
        // recommendation popup.
        if (reply.has_allianceinfo()) {
            CDataCenter::getInstance()->getGuildData()->setOwnAllianceInfor(reply.allianceinfo());
            importLayer(reinterpret_cast<void*>(static_cast<intptr_t>(CCB_ID_GUILD_PAGE)), nullptr);
        } else {
            importLayer(reinterpret_cast<void*>(static_cast<intptr_t>(CCB_ID_GUILD_RECOMMEND_POPUP)), nullptr);
        }
        break;
    }
    case kTeamInfoReply: {
        OPTeamInfoRet reply;
        parseBody(reply, body);
        // The regiment war page is imported first, then filled from the reply when the created
        // page has that type.
        CCNode* page = importLayer(reinterpret_cast<void*>(static_cast<intptr_t>(CCB_ID_REGIMENT_WAR_PAGE)), nullptr);
        if (auto* regiment = dynamic_cast<CRegimentWarPage*>(page)) {
            regiment->updateInfor(reply);
        }
        break;
    }
    case kShopInfoReply: {
        OPShopInfoRet reply;
        parseBody(reply, body);
        // The shop page gets the parsed reply as its creation data; the reply lives only for this
        // call.
        importLayer(reinterpret_cast<void*>(static_cast<intptr_t>(CCB_ID_FAIR_PAGE)), &reply);
        break;
    }
    case kOnlineRewardReply:
        _onOnlineReward(body);
        break;
    default:
        break;
    }
}

// Handles the events in kMainFrameEvents: most update one label or badge from the player record,
// and no event rebuilds the whole frame except the game entry.
void CMainFrame::notifyEvent(NOTIFY_TYPE type, void* data)
{
    CPlayerData* p = player();
    switch (type) {
    case NOTIFY_ENTER_GAME:
        _fillRoleInfor();
        // Entering the game refills the whole bar and recomputes the online reward from the stored
        // reward time.
        _onLineReward();
        break;
    case NOTIFY_NAME_CHANGED:
        if (m_pccbName != nullptr) {
            m_pccbName->setString(p->getName().c_str());
        }
        break;
    case NOTIFY_SILVER_CHANGED:
        if (m_pccbSilver != nullptr) {
            m_pccbSilver->setString(std::to_string(static_cast<long long>(p->getSilver())).c_str());
        }
        break;
    case NOTIFY_GOLDEN_CHANGED:
        if (m_pccbGold != nullptr) {
            m_pccbGold->setString(std::to_string(p->getGolden()).c_str());
        }
        break;
    case NOTIFY_EXPERIENCE_CHANGED:
        _fillExp();
        break;
    case NOTIFY_VIP_LEVEL_CHANGED:
        if (m_pVIPNumber != nullptr) {
            m_pVIPNumber->setString(std::to_string(p->getVipLevel()).c_str());
        }
        break;
    case NOTIFY_LEVEL_CHANGED:
        if (m_pccbLevel != nullptr) {
            m_pccbLevel->setString(("Lv." + std::to_string(p->getLevel())).c_str());
        }
        break;
    case NOTIFY_FIGHT_CHANGED:
        if (m_pFightNumber != nullptr) {
            m_pFightNumber->setString(std::to_string(p->getFight()).c_str());
        }
        break;
    case NOTIFY_GIFT_BUBBLE:
        checkNewGift();
        break;
    case NOTIFY_MAIL_BUBBLE:
        checkNewMail();
        break;
    case NOTIFY_ACTIVITY_BUBBLE:
        checkNewActivity();
        break;
    case NOTIFY_SIGN_BUBBLE:
        checkNewSign();
        break;
    case NOTIFY_SOCIATY_BUBBLE:
        checkNewGuild();
        break;
    case NOTIFY_FRIEND_BUBBLE:
        checkNewFriend();
        break;
    case NOTIFY_BAG_BUBBLE:
    case NOTIFY_EQUIP_CHANGED:
        checkRefineEquip();
        break;
    case NOTIFY_CHAT_MESSAGE:
        checkNewChat();
        break;
    case NOTIFY_BATTLE_AWARD:
        // The award mask picks texts: bit 1 gold, bit 2 diamonds, bit 4 experience; a mask of 5
        // shows gold and experience. Null data shows nothing.
        if (const auto* award = static_cast<const BATTLE_AWARD_NOTIFY*>(data)) {
            if (award->mask & 1) {
                _showAwardEffect("金币 +" + std::to_string(award->coin));
            }
            if (award->mask & 2) {
                _showAwardEffect("钻石 +" + std::to_string(award->golden));
            }
            if (award->mask & 4) {
                _showAwardEffect("经验 +" + std::to_string(award->experience));
            }
        }
        break;
    case NOTIFY_ENTER_FOREGROUND:
        // Returning to the foreground recomputes the countdown from the wall clock, since the
        // schedule does not run in the background.
        _onLineReward();
        break;
    case NOTIFY_PAGE_CLOSED:
        // A closed page brings the main view back.
        _showMainView();
        break;
    default:
        break;
    }
}

// ---- layout binding ----

CCNode* CMainFrame::getMember(const char* name) const
{
    struct Row {
        const char* name;
        CCNode* node;
    };
    const Row rows[] = {
        {"layerView", m_pLayerView},
        {"mainView", m_pccbMainView},
        {"buttonGroupRow", m_pccbButtonGroupRow},
        {"buttonGroupCol", m_pccbButtonGroupCol},
        {"btnShow", m_pccbButtonShow},
        {"musicSetBut", m_pMusicSetBut},
        {"festivalBuff", m_pFestivalBuff},
        {"luckywheel", m_pLuckywheel},
        {"head", m_pccbHead},
        {"name", m_pccbName},
        {"level", m_pccbLevel},
        {"silver", m_pccbSilver},
        {"gold", m_pccbGold},
        {"gift_bubble", m_pGiftBubble},
        {"mail_bubble", m_pMailBubble},
        {"regimentwar_bubble", m_pRegimentWarBubble},
        {"sign_bubble", m_pSignBubble},
        {"sociaty_bubble", m_pGuildBubble},
        {"activity_bubble", m_pActivityBubble},
        {"friend_bubble", m_pFriendBubble},
        {"refine_bubble", m_pRefineBubble},
        {"chat_bubble", m_pChatBubble},
        {"posEffect", m_pccbPosEffect},
        {"onlineNode", m_pOnlineNode},
        {"onLineTime", m_pOnLineTime},
        {"onLineBox", m_pOnLineBox},
        {"nodeSign", m_pccbNodeSign},
        {"nodeChargeReward", m_pChargeReward},
        {"vip", m_pVIPNumber},
        {"fight", m_pFightNumber},
    };
    for (const Row& row : rows) {
        if (std::strcmp(row.name, name) == 0) {
            return row.node;
        }
    }
    return nullptr;
}

// No menu items are bound; all buttons are controls resolved below.
SEL_MenuHandler CMainFrame::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CMainFrame::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only handlers on this frame are resolved; other targets get null.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onMainClicked", cccontrol_selector(CMainFrame::_onMainClicked)},
        {"onClickRankinglist", cccontrol_selector(CMainFrame::onClickRankinglist)},
        {"onClickShowButtons", cccontrol_selector(CMainFrame::_onClickShowButtons)},
        {"onClickHelp", cccontrol_selector(CMainFrame::_onClickHelp)},
        {"onRewarBox", cccontrol_selector(CMainFrame::_onRewarBox)},
        {"onMusicSet", cccontrol_selector(CMainFrame::_onMusicSet)},
        {"onClickSign", cccontrol_selector(CMainFrame::_onClickSign)},
        {"onFestivalBut", cccontrol_selector(CMainFrame::_onFestivalBut)},
        {"onLuckyWheelClick", cccontrol_selector(CMainFrame::_onLuckyWheelClick)},
        {"onClickFriend", cccontrol_selector(CMainFrame::_onClickFriend)},
        {"onClickChat", cccontrol_selector(CMainFrame::_onClickChat)},
        {"onChargeRewardClick", cccontrol_selector(CMainFrame::_onChargeRewardClick)},
    };
    // Returns the handler whose name matches, looked up in kSelectors.
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CMainFrame::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    // Members of other targets are left to the loader.
    if (pTarget != this) {
        return false;
    }
    const char* page = "CMainFrame";
    const char* n = pMemberVariableName;
    // The first matching name binds its node and stops the chain; a name matching none returns
    // false.
    return bindLayoutMember(page, "layerView", n, pNode, m_pLayerView) ||
           bindLayoutMember(page, "mainView", n, pNode, m_pccbMainView) ||
           bindLayoutMember(page, "buttonGroupRow", n, pNode, m_pccbButtonGroupRow) ||
           bindLayoutMember(page, "buttonGroupCol", n, pNode, m_pccbButtonGroupCol) ||
           bindLayoutMember(page, "btnShow", n, pNode, m_pccbButtonShow) ||
           bindLayoutMember(page, "musicSetBut", n, pNode, m_pMusicSetBut) ||
           bindLayoutMember(page, "buttonMusic", n, pNode, m_pButtonMusic) ||
           bindLayoutMember(page, "festivalBuff", n, pNode, m_pFestivalBuff) ||
           bindLayoutMember(page, "luckywheel", n, pNode, m_pLuckywheel) ||
           bindLayoutMember(page, "head", n, pNode, m_pccbHead) ||
           bindLayoutMember(page, "name", n, pNode, m_pccbName) ||
           bindLayoutMember(page, "level", n, pNode, m_pccbLevel) ||
           bindLayoutMember(page, "silver", n, pNode, m_pccbSilver) ||
           bindLayoutMember(page, "gold", n, pNode, m_pccbGold) || bindLayoutMember(page, "exp", n, pNode, m_pccbExp) ||
           bindLayoutMember(page, "posVIP", n, pNode, m_pccbPosVIP) ||
           bindLayoutMember(page, "posFight", n, pNode, m_pccbPosFight) ||
           bindLayoutMember(page, "gift_bubble", n, pNode, m_pGiftBubble) ||
           bindLayoutMember(page, "mail_bubble", n, pNode, m_pMailBubble) ||
           bindLayoutMember(page, "regimentwar_bubble", n, pNode, m_pRegimentWarBubble) ||
           bindLayoutMember(page, "sign_bubble", n, pNode, m_pSignBubble) ||
           bindLayoutMember(page, "sociaty_bubble", n, pNode, m_pGuildBubble) ||
           bindLayoutMember(page, "activity_bubble", n, pNode, m_pActivityBubble) ||
           bindLayoutMember(page, "friend_bubble", n, pNode, m_pFriendBubble) ||
           bindLayoutMember(page, "refine_bubble", n, pNode, m_pRefineBubble) ||
           bindLayoutMember(page, "chat_bubble", n, pNode, m_pChatBubble) ||
           bindLayoutMember(page, "posEffect", n, pNode, m_pccbPosEffect) ||
           bindLayoutMember(page, "onlineNode", n, pNode, m_pOnlineNode) ||
           bindLayoutMember(page, "onLineTime", n, pNode, m_pOnLineTime) ||
           bindLayoutMember(page, "onLineBox", n, pNode, m_pOnLineBox) ||
           bindLayoutMember(page, "nodeSign", n, pNode, m_pccbNodeSign) ||
           bindLayoutMember(page, "nodeChargeReward", n, pNode, m_pChargeReward);
}

// Runs once the layout is loaded and before onEnter, so the home positions are the layout's own.
void CMainFrame::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // The layout's places: entries move these nodes from here, never from where they stand.
    if (m_pLuckywheel != nullptr) {
        m_luckywheelHome = m_pLuckywheel->getPosition();
    }
    if (m_pOnlineNode != nullptr) {
        m_onlineNodeHome = m_pOnlineNode->getPosition();
    }
}
