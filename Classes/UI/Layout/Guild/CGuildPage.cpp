/*
 * Builds and drives the guild page: the own guild's record read from the data center, a sign-in
 * button, the city-war status line, and a guild boss panel with a countdown. Layout loading first
 * fills the retained node pointers, and onNodeLoaded hides the boss and city nodes. onEnter then
 * places two progress bars on those nodes, draws the guild record, and asks the server for the
 * boss record and the city-war state. Buttons send requests, open popups, or show confirmation
 * boxes whose ids are remembered so that onClickMessageBox can send the matching request.
 * doWithNetworkData routes each reply by command id, and every boss reply ends in _setBossInfo,
 * which stores the record in m_bossInfo and redraws the panel. While an open boss has time left, a
 * one-second tick reads a wall-clock countdown and falls back to the normal state at zero.
 */
#include "Guild/CGuildPage.h"

#include "CCBFactory.h"
#include "Frame/Dialog.h"
#include "Guild/GuildPopups.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"
#include "TSToast.h"
#include "TextOverLapped.h"

#include "BubbleCenter.h"
#include "Common/CommonFunc.h"
#include "Common/ResVIP.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"
#include "pb/ParseBody.h"

#include "CityWar.pb.h"

#include "CCDirector.h"
#include "CCScheduler.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "misc_nodes/CCProgressTimer.h"
#include "sprite_nodes/CCSprite.h"

#include <cstdint>
#include <initializer_list>

using namespace engine;
using namespace engine::extension;

namespace {

// The replies registered in onEnter and withdrawn in onExit; a command id not listed here never
// reaches doWithNetworkData.
const int kReplies[] = {CGuildPage::kSignReply,     CGuildPage::kBossInfoReply, CGuildPage::kBossOpenInfoReply,
                        CGuildPage::kBossOpenReply, CGuildPage::kBossJoinReply, CGuildPage::kBossInspireReply,
                        CGuildPage::kCityWarReply};
// Only the guild bubble event, which notifyEvent ignores.
const NOTIFY_TYPE kEvents[] = {NOTIFY_SOCIATY_BUBBLE};

const ccColor3B kWhite = {255, 255, 255};
const ccColor3B kGreen = {0, 255, 0};
// The boss bar's label keeps this far from each end of the bar.
const float kGuildPageBossBarInset = 4.0f;

// Every read and write of guild data on the page goes through this store, held by the data center
// singleton.
CGuildData* guilds()
{
    return CDataCenter::getInstance()->getGuildData();
}

CPlayerData* player()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

// Every toast on the page is white and lasts kToastSeconds.
void toast(const char* text)
{
    TSToast::showToast(text, CGuildPage::kToastSeconds, kWhite);
}

// A progress bar over a sprite frame that fills from the left, in the place and anchor of
// `place`, scaled to width × height points and added to `place`'s parent; null without the
// frame or the place.
CCProgressTimer* barOver(const char* frame, CCNode* place, const CCPoint& midpoint, float width, float height)
{
    // Without a parent the bar would have nowhere to go, so no sprite is built.
    if (place == nullptr || place->getParent() == nullptr) {
        return nullptr;
    }
    CCSprite* picture = CCSprite::createWithSpriteFrameName(frame);
    if (picture == nullptr) {
        CCLog("CGuildPage: no bar picture %s", frame);
        return nullptr;
    }
    CCProgressTimer* bar = CCProgressTimer::create(picture);
    if (bar == nullptr) {
        return nullptr;
    }
    // With a change rate of (1, 0) the bar grows only horizontally, and the midpoint's x of 0
    // makes it fill from the left end.
    bar->setType(kCCProgressTimerTypeBar);
    bar->setMidpoint(midpoint);
    bar->setBarChangeRate(CCPoint(1, 0));
    bar->setAnchorPoint(place->getAnchorPoint());
    bar->setPosition(place->getPosition());
    // Scaling by the target size over the frame size gives the requested points: a 100 × 10 frame
    // asked for 555 × 20 gets a scale of 5.55 × 2. A frame with a zero side keeps scale 1 rather
    // than dividing by zero.
    const CCSize size = picture->getTextureRect().size;
    if (size.width > 0 && size.height > 0) {
        bar->setScaleX(width / size.width);
        bar->setScaleY(height / size.height);
    }
    // The bar starts empty; callers set the real fill once there is data.
    bar->setPercentage(0);
    // The bar is a sibling of the place, so the copied position and anchor mean the same thing in
    // the shared parent.
    place->getParent()->addChild(bar);
    return bar;
}

} // namespace

CGuildPage* CGuildPage::create()
{
    return createLayoutNode<CGuildPage>();
}

CGuildPage::~CGuildPage()
{
    // Each layout member was retained when it was bound, and these calls balance that. The two
    // progress bars are not listed because they are children of other nodes.
    releaseLayoutMember(m_pccbGeneralView);
    releaseLayoutMember(m_pccbCityFightView);
    releaseLayoutMember(m_pccbLevel);
    releaseLayoutMember(m_pccbName);
    releaseLayoutMember(m_pccbId);
    releaseLayoutMember(m_pccbExp);
    releaseLayoutMember(m_pccbPeopleAccount);
    releaseLayoutMember(m_pccbNotice);
    releaseLayoutMember(m_pccbPosExp);
    releaseLayoutMember(m_pccbBossNormalState);
    releaseLayoutMember(m_pccbBossStartState);
    releaseLayoutMember(m_pccbBtnStartBoss);
    releaseLayoutMember(m_pccbBtnJoinBoss);
    releaseLayoutMember(m_pccbTxtGuwu);
    releaseLayoutMember(m_pccbTimeBackground);
    releaseLayoutMember(m_pccbBossNameLevel);
    releaseLayoutMember(m_pccbBossContribution);
    releaseLayoutMember(m_pccbBossTextBlood);
    releaseLayoutMember(m_pccbBossBlood);
    releaseLayoutMember(m_pccbBossBloodBar);
    releaseLayoutMember(m_pccbBossTextLeftTime);
    releaseLayoutMember(m_pccbBossLeftTime);
    releaseLayoutMember(m_pccbBossGuwu);
    releaseLayoutMember(m_pGuildBubble);
    releaseLayoutMember(m_pccbCityStatus);
}

// ---- life cycle ----

void CGuildPage::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // Registering here and withdrawing in onExit keeps replies and events from reaching a page
    // that is off the scene.
    registerPageReplies(kReplies, this);
    registerPageEvents(kEvents, this);
    _writeGuwuNote();
    // The bars must exist before _showGuildInfor sets the experience fill; built afterwards, the
    // bar would stay at 0 until the next redraw.
    _createExpBar();
    _createBossBloodBar();
    _showGuildInfor();
    // The two opening requests pass true as their last flag, while the boss requests made from
    // clicks pass false.
    _sendBossRequest(kBossInfoRequest, true);
    OPEnterCityWar request;
    request.set_version(1);
    CNetworkCenter::getInstance()->send(kCityWarRequest, &request, true, true);
}

void CGuildPage::onExit()
{
    CCLayer::onExit();
    // After this, neither replies nor the bubble event reach the page, and detachDelegate keeps an
    // open box from calling back into it.
    withdrawPageReplies(kReplies, this);
    withdrawPageEvents(kEvents, this);
    CMessageBox::detachDelegate(this);
}

bool CGuildPage::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Declining every touch means the layer gets no moved or ended calls; the buttons handle their
    // own touches.
    return false;
}

// The guild badge is the main frame's; the page shows nothing of it.
void CGuildPage::notifyEvent(NOTIFY_TYPE /*type*/, void* /*data*/) {}

// ---- the guild record ----

double CGuildPage::percentOf(long long part, long long whole)
{
    // A whole of 0 (a record without its maximum) shows an empty bar, not inf or NaN.
    if (whole <= 0) {
        return 0.0;
    }
    // Exp 30 of a maximum of 120 gives 30 / 120 × 100 = 25. Nothing caps the result, so 150 of 100
    // gives 150.
    return static_cast<double>(part) / static_cast<double>(whole) * 100.0;
}

void CGuildPage::_createExpBar()
{
    // The guard keeps a second onEnter, when the page is added again, from stacking a second bar
    // over the first.
    if (m_pExpBar == nullptr) {
        // With the horizontal-only change rate, the midpoint's y of 1 has no effect, and the bar
        // still grows from the left.
        m_pExpBar = barOver("img_350.png", m_pccbPosExp, CCPoint(0, 1), kExpBarWidth, kExpBarHeight);
    }
}

void CGuildPage::_showGuildInfor()
{
    CGuildData* store = guilds();
    // Without a record nothing is drawn, and the labels keep their layout text.
    if (!store->hasOwnAllianceInfor()) {
        return;
    }
    const AllianceInfo& own = *store->getOwnAllianceInfor();
    setLabelString(m_pccbLevel, FormatString("Lv.%d", own.level()));
    // Player-written: a plain label, never a format.
    setLabelString(m_pccbName, own.name());
    // The cast makes the argument a long long to match %lld, whatever integer type the field has.
    setLabelString(m_pccbId, FormatString("公会ID:%lld", static_cast<long long>(own.allianceid())));
    _showPeopleCount();
    setLabelString(m_pccbExp, FormatString("经验: %d/%d", own.exp(), own.maxexp()));
    // The bar can be null when the frame or the place holder is missing; the label is still
    // written.
    if (m_pExpBar != nullptr) {
        m_pExpBar->setPercentage(static_cast<float>(percentOf(own.exp(), own.maxexp())));
    }
    _showNotice();
}

void CGuildPage::_showPeopleCount()
{
    // Reached from _showGuildInfor and from changeMemberAccount. It reads the store afresh, so it
    // shows whatever the members popup wrote there.
    const AllianceInfo& own = *guilds()->getOwnAllianceInfor();
    setLabelString(m_pccbPeopleAccount, FormatString("人数: %d/%d", own.peoplecount(), own.maxcount()));
}

void CGuildPage::_showNotice()
{
    const std::string& notice = guilds()->getOwnAllianceInfor()->notice();
    // An empty notice shows kEmptyNotice instead of a blank label.
    setLabelString(m_pccbNotice, notice.empty() ? std::string(kEmptyNotice) : notice);
}

// ---- sign-in ----

void CGuildPage::_onClickSign(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Whether today's sign-in is still open is the server's to say.
    AllianceSign request;
    request.set_allianceid(guilds()->getOwnAllianceInfor()->allianceid());
    // The answer comes back as kSignReply in doWithNetworkData, which redraws the record and shows
    // what was gained.
    CNetworkCenter::getInstance()->send(kSignRequest, &request, true, false);
}

void CGuildPage::_showSignEffect(int silver, int contribution)
{
    // Nothing here adds the overlay to a parent; it is handed straight to display(true).
    CTextOverLapped* lines = CTextOverLapped::create();
    if (lines == nullptr) {
        return;
    }
    // The first line's amount is fixed text, while the other two amounts come from the reply.
    lines->addText("获得 150公会经验", kGreen);
    lines->addText(FormatString("获得 %d金币", silver), kGreen);
    lines->addText(FormatString("获得 %d贡献值", contribution), kGreen);
    lines->display(true);
}

// ---- city war ----

void CGuildPage::_showCityStatus(const std::string& body)
{
    OPEnterCityWarRet reply;
    // Only a damaged body is refused; any other parse status goes on with whatever fields were
    // read.
    if (parseBody(reply, body).status == BodyParse::Damaged) {
        CCLog("CGuildPage: bad reply %d", kCityWarReply);
        return;
    }
    const char* text = nullptr;
    // Statuses 1, 2 and 3 each pick a text, and any other value leaves text null.
    switch (reply.status()) {
    case 1:
        text = "停战中";
        break;
    case 2:
        text = "报名进行中";
        break;
    case 3:
        text = "争夺战正在进行中";
        break;
    default:
        break;
    }
    if (text != nullptr) {
        setLabelString(m_pccbCityStatus, text);
    }
    // setLabelString runs only when there is a text, so an unknown status leaves the old text on a
    // hidden label.
    setVisibleIf(m_pccbCityStatus, text != nullptr);
    // The signed city is written whatever the status was. Without one the stored city is cleared,
    // so a city from an earlier reply does not linger.
    if (reply.has_signedcity()) {
        guilds()->setApplyForCityId(reply.signedcity());
    } else {
        guilds()->clearApplyForCityId();
    }
}

void CGuildPage::_onClickStartCityFight(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Without the view the map has nowhere to go, so none is created.
    if (m_pccbCityFightView == nullptr) {
        return;
    }
    // The explicit conversion hands createCCB the CGuildWarMapDelegate part of the page, whose
    // address differs from the page's own under multiple inheritance.
    CGuildWarMapDelegate* host = this;
    CCNode* map = CCCBFactory::getInstance()->createCCB(CCB_ID_GUILD_WAR_MAP, host, nullptr);
    if (map == nullptr) {
        // No map to show: the general face stays rather than an empty one.
        return;
    }
    // closeGuildWarMap only hides this view; the map stays in it as a child.
    m_pccbCityFightView->addChild(map);
    m_pccbCityFightView->setVisible(true);
    setVisibleIf(m_pccbGeneralView, false);
}

void CGuildPage::closeGuildWarMap()
{
    setVisibleIf(m_pccbCityFightView, false);
    setVisibleIf(m_pccbGeneralView, true);
}

// ---- the doors ----

void CGuildPage::_onClickHelp(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The topic travels as the pointer value itself.
    CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(kHelpTopic)), nullptr);
}

void CGuildPage::_onClickBossFight(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Nothing is sent; the button only shows a toast.
    toast("敬请期待");
}

void CGuildPage::_onClickExchange(CCObject* /*sender*/, unsigned int /*event*/)
{
    // This popup gets no host, while the members and administration popups get anchors so they can
    // call back.
    pushGuildPopup(CCB_ID_GUILD_SHOP_POP_UP, nullptr);
}

void CGuildPage::_onClickMember(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The members popup reports through the anchor to exitGuild and changeMemberAccount, and only
    // while the page lives.
    pushGuildPopupFor(CCB_ID_GUILD_MEMBERS_POP_UP, m_memberAnchor);
}

void CGuildPage::_onClickManager(CCObject* /*sender*/, unsigned int /*event*/)
{
    const int role = guilds()->getOwnAllianceInfor()->role();
    // Only roles 2 and 1 reach the popup; any other value gets the toast. The check reads the
    // client's stored record.
    if (role != 2 && role != 1) {
        toast("只有会长和副会长才能管理公会");
        return;
    }
    pushGuildPopupFor(CCB_ID_GUILD_ADMINISTRATION_POP_UP, m_settingAnchor);
}

void CGuildPage::_onClickRanking(CCObject* /*sender*/, unsigned int /*event*/)
{
    pushGuildPopup(CCB_ID_GUILD_RANKING_POP_UP, nullptr);
}

void CGuildPage::_onClickContribution(CCObject* /*sender*/, unsigned int /*event*/)
{
    pushGuildPopup(CCB_ID_GUILD_BOSS_RANKING_POP_UP, nullptr);
}

void CGuildPage::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The main frame shows its main view again on the event, while the page is still in its slot.
    CNotificationCenter::getInstance()->notify(NOTIFY_PAGE_CLOSED, nullptr);
    // Cleaning up on removal also unschedules the page's selectors, so a running boss countdown
    // stops here.
    removeFromParentAndCleanup(true);
}

// ---- the hosts' calls ----

void CGuildPage::exitGuild()
{
    // The own record is emptied in the store before the page goes.
    guilds()->getOwnAllianceInfor()->Clear();
    CCNode* parent = getParent();
    // The recommendation list joins the page's parent and so takes the page's place. With no
    // parent, or no list created, only the removal happens.
    if (parent != nullptr) {
        if (CCNode* list = CCCBFactory::getInstance()->createCCB(CCB_ID_GUILD_RECOMMEND_POPUP, nullptr, nullptr)) {
            parent->addChild(list);
        }
    }
    removeFromParentAndCleanup(true);
}

void CGuildPage::changeMemberAccount()
{
    // Only the member count can change through the members popup, so only it is redrawn.
    _showPeopleCount();
}

void CGuildPage::completeGuildSetting()
{
    // The settings popup can change the notice, so only the notice is redrawn.
    _showNotice();
}

// ---- the boss panel ----

void CGuildPage::_writeGuwuNote()
{
    const int vip = player()->getVipLevel();
    // The cap is looked up for the player's VIP level at the time onEnter runs; a VIP change while
    // the page is open shows on the next entry.
    const int cap = CResourceControl::getInstance()->getResVIP()->getEncouraged(vip);
    setLabelString(m_pccbTxtGuwu,
                   std::string("本次鼓舞+20%  消耗20钻石\n") + FormatString("当前VIP%d，鼓舞上限为%d次", vip, cap));
}

void CGuildPage::_createBossBloodBar()
{
    // Stop if the bar is already built or there is no frame to build it on.
    if (m_pBossBloodBar != nullptr || m_pccbBossBloodBar == nullptr) {
        return;
    }
    // A nine-slice frame's content size is its preferred size.
    const CCSize size = m_pccbBossBloodBar->getContentSize();
    // Sized to the frame's content, the bar covers the frame exactly and fills from its left end.
    m_pBossBloodBar = barOver("img_27.png", m_pccbBossBloodBar, CCPoint(0, 0), size.width, size.height);
    if (m_pBossBloodBar == nullptr) {
        return;
    }
    // Raising the labels keeps the fill from hiding the hit-point text. The z order counts among
    // the labels' parent's children, so this lifts them above the bar when they share the frame's
    // parent.
    const int over = m_pBossBloodBar->getZOrder() + 1;
    for (CCLabelTTF* label : {m_pccbBossBlood, m_pccbBossTextBlood}) {
        if (label != nullptr && label->getParent() != nullptr) {
            label->getParent()->reorderChild(label, over);
        }
    }
}

void CGuildPage::_sendBossRequest(int commandId, bool resend)
{
    // The message types differ, the body does not: one int64 field #1, the own guild's id.
    OPAllianceBossInfo request;
    request.set_allianceid(guilds()->getOwnAllianceInfor()->allianceid());
    // Only the command id and the resend flag differ between boss requests.
    CNetworkCenter::getInstance()->send(commandId, &request, true, resend);
}

void CGuildPage::_setBossInfo(const AllianceBossInfo& info)
{
    m_bossInfo.Clear();
    m_bossInfo.CopyFrom(info);
    // Kept as an end on the time of day, so that the time in the background counts.
    m_bossCountdown.setSeconds(m_bossInfo.lefttime());
    // Every boss reply ends here, so the panel always reflects the last record received.
    _showBossInfor();
}

std::string CGuildPage::bossTimeText(long long seconds)
{
    // A negative count shows as zero.
    if (seconds < 0) {
        seconds = 0;
    }
    // 3725 seconds gives hours 1, minutes 3725 / 60 − 60 = 2, and rest 3725 − 120 − 3600 = 5, so
    // the text is "01 : 02 : 05". Hours do not wrap, so 100 hours shows as "100".
    const long long hours = seconds / 3600;
    const long long minutes = seconds / 60 - hours * 60;
    const long long rest = seconds - minutes * 60 - hours * 3600;
    return FormatString("%02lld : %02lld : %02lld", hours, minutes, rest);
}

void CGuildPage::_showBossInfor()
{
    // Player- or server-written boss names go in as an argument, never as the format.
    setLabelString(m_pccbBossNameLevel, FormatString("Lv.%d  %s", m_bossInfo.level(), m_bossInfo.name().c_str()));
    setVisibleIf(m_pccbBossNameLevel, true);
    setLabelString(m_pccbBossContribution, FormatString("BOSS经验(贡献):%d", m_bossInfo.contribute()));
    setVisibleIf(m_pccbBossContribution, true);
    // Statuses 0 and 1 each pick a state; any other status leaves the nodes as the previous state
    // set them.
    if (m_bossInfo.status() == 0) {
        _showBossNormalState();
    } else if (m_bossInfo.status() == 1) {
        _showBossStartState();
    }
}

void CGuildPage::_showBossNormalState()
{
    // In the normal state the timer is hidden and the start button replaces the join button.
    setVisibleIf(m_pccbBossTextLeftTime, false);
    setVisibleIf(m_pccbTimeBackground, false);
    setVisibleIf(m_pccbBossLeftTime, false);
    setVisibleIf(m_pccbBossNormalState, true);
    setVisibleIf(m_pccbBossStartState, false);
    setVisibleIf(m_pccbBtnJoinBoss, false);
    setVisibleIf(m_pccbBtnStartBoss, true);
}

void CGuildPage::_showBossStartState()
{
    setVisibleIf(m_pccbBossTextLeftTime, true);
    setVisibleIf(m_pccbTimeBackground, true);
    setVisibleIf(m_pccbBossLeftTime, true);
    // The time is written at once, a second before the first tick.
    _showBossLeftTime();
    // Only a positive time starts ticks; with 0 the label shows 00 : 00 : 00 and the panel waits
    // for the next reply.
    if (m_bossInfo.lefttime() > 0) {
        // Scheduling a running selector again only sets its interval.
        CCDirector::sharedDirector()->getScheduler()->scheduleSelector(
            schedule_selector(CGuildPage::_funcUpdateBossLeftTime), this, kTickSeconds, false);
    }
    // A nonzero in-battle flag shows the fight panel with hit points and the inspiration bonus.
    // Zero keeps the normal panel, with the join button in place of the start button.
    if (m_bossInfo.isinbattle() != 0) {
        setVisibleIf(m_pccbBossNormalState, false);
        setVisibleIf(m_pccbBossStartState, true);
        // The label is centred on the bar's frame (the layout draws a track there): long hit
        // points shrink to stay on it.
        const float barWidth = m_pccbBossBloodBar != nullptr
                                   ? m_pccbBossBloodBar->getContentSize().width - 2 * kGuildPageBossBarInset
                                   : 0.0f;
        setLabelStringWithin(m_pccbBossBlood, FormatString("%d/%d", m_bossInfo.lefthp(), m_bossInfo.totalhp()),
                             barWidth);
        if (m_pBossBloodBar != nullptr) {
            // 2500 of 10000 hit points fills the bar to 25 per cent.
            m_pBossBloodBar->setPercentage(static_cast<float>(percentOf(m_bossInfo.lefthp(), m_bossInfo.totalhp())));
        }
        // %% prints a literal per cent sign, so a bonus of 40 shows as "+40%".
        setLabelString(m_pccbBossGuwu, FormatString("+%d%%", m_bossInfo.attackaddition()));
    } else {
        setVisibleIf(m_pccbBossNormalState, true);
        setVisibleIf(m_pccbBossStartState, false);
        setVisibleIf(m_pccbBtnStartBoss, false);
        setVisibleIf(m_pccbBtnJoinBoss, true);
    }
}

void CGuildPage::_showBossLeftTime()
{
    // The tick keeps m_bossInfo's left time current, so this label follows it.
    setLabelString(m_pccbBossLeftTime, bossTimeText(m_bossInfo.lefttime()));
}

void CGuildPage::_funcUpdateBossLeftTime(float /*dt*/)
{
    if (m_bossInfo.lefttime() > 0) {
        // The time comes from the wall countdown rather than being decremented by dt, so seconds
        // that passed while ticks were stopped are taken off in one step.
        m_bossInfo.set_lefttime(static_cast<int>(m_bossCountdown.remainingSeconds()));
        _showBossLeftTime();
        return;
    }
    // One tick after 00 : 00 : 00 the boss is gone, without a word from the server.
    CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        schedule_selector(CGuildPage::_funcUpdateBossLeftTime), this);
    // Setting status 0 locally makes _showBossInfor draw the normal state.
    m_bossInfo.set_status(0);
    _showBossInfor();
}

bool CGuildPage::isBossTicking() const
{
    // True while the countdown selector is scheduled for this page.
    return CCDirector::sharedDirector()->getScheduler()->isScheduled(
        schedule_selector(CGuildPage::_funcUpdateBossLeftTime), this);
}

void CGuildPage::_onClickStartBoss(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Only role 0 is refused here; any other role sends the price request.
    if (guilds()->getOwnAllianceInfor()->role() == 0) {
        toast("只有会长和副会长才能开启BOSS");
        return;
    }
    // The reply reaches _showBossPrice, which asks for confirmation before the real open request.
    _sendBossRequest(kBossOpenInfoRequest, false);
}

void CGuildPage::_showBossPrice(const std::string& body)
{
    OPAllianceBossOpenInfoRet reply;
    if (parseBody(reply, body).status == BodyParse::Damaged) {
        CCLog("CGuildPage: bad reply %d", kBossOpenInfoReply);
        return;
    }
    // A reply without a price shows 0.
    const int price = reply.has_needgold() ? reply.needgold() : 0;
    CMessageBox* box = CMessageBox::createMessageBox(
        FormatString("每天有1次免费开启Boss入侵的机会，本次开启需要花费%d钻石，是否开启？（剩余免费次数%d次）", price,
                     reply.lefttimes()),
        CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, this, false);
    // The id is read right after the box is made and kept so onClickMessageBox can tell this box's
    // answer; it is 0 when no box was made.
    m_lOpenBossDialogId = box != nullptr ? CDialog::getDialogId() : 0;
}

void CGuildPage::_onClickJoinFight(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Joining asks for no confirmation; a join reply that parses hides the guild bubble.
    _sendBossRequest(kBossJoinRequest, false);
}

void CGuildPage::_onClickGuwu(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The player's count is checked against kInspirePrice before asking; below it only the toast
    // shows.
    if (player()->getGolden() < kInspirePrice) {
        toast("你的钻石不足，不能鼓舞");
        return;
    }
    CMessageBox* box = CMessageBox::createMessageBox("鼓舞需要花费20钻石，额外获得5点贡献，是否继续？",
                                                     CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, this, false);
    if (box != nullptr) {
        box->setContentAlignment(kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
    }
    // As with the open box, the id is kept for onClickMessageBox, and is 0 without a box.
    m_lInspireDialogId = box != nullptr ? CDialog::getDialogId() : 0;
}

void CGuildPage::onClickMessageBox(unsigned long dialogId, int button)
{
    // A box that never came back keeps the id 0, which no answer carries.
    if (dialogId == 0) {
        return;
    }
    // OK on the open box sends the open request, and OK on the inspire box sends the inspire
    // request. Cancel, or an id matching neither box, does nothing.
    if (dialogId == m_lOpenBossDialogId) {
        if (button == CMessageBox::BUTTON_OK) {
            _sendBossRequest(kBossOpenRequest, false);
        }
    } else if (dialogId == m_lInspireDialogId && button == CMessageBox::BUTTON_OK) {
        _sendBossRequest(kBossInspireRequest, false);
    }
}

// ---- replies ----

namespace {

// The boss record of a reply that carries one; false for a damaged body.
template <typename Reply>
bool bossOf(const std::string& body, AllianceBossInfo& info)
{
    Reply reply;
    if (parseBody(reply, body).status == BodyParse::Damaged) {
        return false;
    }
    // A reply without a boss record set copies the default record.
    info.CopyFrom(reply.bossinfo());
    return true;
}

} // namespace

void CGuildPage::doWithNetworkData(int commandId, const std::string& body)
{
    // Only the four boss replies fill boss; the other cases return from inside the switch.
    AllianceBossInfo boss;
    bool hasBoss = false;
    switch (commandId) {
    case kSignReply: {
        AllianceSignRet reply;
        if (parseBody(reply, body).status == BodyParse::Damaged) {
            CCLog("CGuildPage: bad reply %d", commandId);
            return;
        }
        if (!reply.has_allianceinfo()) {
            // Without a record there is nothing to replace the own one with.
            CCLog("CGuildPage: sign-in reply without a guild record");
            return;
        }
        AllianceInfo* own = guilds()->getOwnAllianceInfor();
        // The gain must be taken before CopyFrom overwrites the own record: 120 before and 130
        // after gives 10.
        const int gained = reply.allianceinfo().contribute() - own->contribute();
        own->CopyFrom(reply.allianceinfo());
        _showGuildInfor();
        // The silver amount comes from the reply field sivler, as spelled.
        _showSignEffect(reply.sivler(), gained);
        return;
    }
    case kCityWarReply:
        _showCityStatus(body);
        return;
    case kBossOpenInfoReply:
        _showBossPrice(body);
        return;
    case kBossInfoReply:
        hasBoss = bossOf<OPAllianceBossInfoRet>(body, boss);
        break;
    case kBossOpenReply:
        hasBoss = bossOf<OPAllianceBossOpenRet>(body, boss);
        break;
    case kBossJoinReply:
        hasBoss = bossOf<OPAllianceBossJoinRet>(body, boss);
        if (hasBoss) {
            // The bubble is hidden only when the join reply parses.
            CBubbleCenter::getInstance()->setSociatyBubbleVisible(false);
        }
        break;
    case kBossInspireReply:
        hasBoss = bossOf<OPAllianceBossInspireRet>(body, boss);
        break;
    default:
        // Any other command id is ignored.
        return;
    }
    // Every boss reply that fails to parse is logged and leaves the panel unchanged.
    if (!hasBoss) {
        CCLog("CGuildPage: bad reply %d", commandId);
        return;
    }
    _setBossInfo(boss);
}

// ---- layout ----

SEL_MenuHandler CGuildPage::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    // The layout uses control buttons only, so no menu selector resolves.
    return nullptr;
}

SEL_CCControlHandler CGuildPage::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only selectors aimed at this page resolve.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickHelp", cccontrol_selector(CGuildPage::_onClickHelp)},
        {"onClickSign", cccontrol_selector(CGuildPage::_onClickSign)},
        {"onClickBossFight", cccontrol_selector(CGuildPage::_onClickBossFight)},
        {"onClickExchange", cccontrol_selector(CGuildPage::_onClickExchange)},
        {"onClickMember", cccontrol_selector(CGuildPage::_onClickMember)},
        {"onClickManager", cccontrol_selector(CGuildPage::_onClickManager)},
        {"onClickRanking", cccontrol_selector(CGuildPage::_onClickRanking)},
        {"onClickStartBoss", cccontrol_selector(CGuildPage::_onClickStartBoss)},
        {"onClickJoinFight", cccontrol_selector(CGuildPage::_onClickJoinFight)},
        {"onClickGuwu", cccontrol_selector(CGuildPage::_onClickGuwu)},
        {"onClickContribution", cccontrol_selector(CGuildPage::_onClickContribution)},
        {"onClickStartCityFight", cccontrol_selector(CGuildPage::_onClickStartCityFight)},
        {"onClickClose", cccontrol_selector(CGuildPage::_onClickClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGuildPage::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGuildPage";
    const char* n = pMemberVariableName;
    // The chain stops at the first binding that matches, so each layout name fills one member.
    // False tells the reader that no member took the node.
    return bindLayoutMember(page, "generalView", n, pNode, m_pccbGeneralView) ||
           bindLayoutMember(page, "cityFightView", n, pNode, m_pccbCityFightView) ||
           bindLayoutMember(page, "level", n, pNode, m_pccbLevel) ||
           bindLayoutMember(page, "name", n, pNode, m_pccbName) || bindLayoutMember(page, "id", n, pNode, m_pccbId) ||
           bindLayoutMember(page, "exp", n, pNode, m_pccbExp) ||
           bindLayoutMember(page, "peopleAccount", n, pNode, m_pccbPeopleAccount) ||
           bindLayoutMember(page, "notice", n, pNode, m_pccbNotice) ||
           bindLayoutMember(page, "posExp", n, pNode, m_pccbPosExp) ||
           bindLayoutMember(page, "normalState", n, pNode, m_pccbBossNormalState) ||
           bindLayoutMember(page, "startState", n, pNode, m_pccbBossStartState) ||
           bindLayoutMember(page, "btnStartBoss", n, pNode, m_pccbBtnStartBoss) ||
           bindLayoutMember(page, "btnJoinBoss", n, pNode, m_pccbBtnJoinBoss) ||
           bindLayoutMember(page, "txtGuwu", n, pNode, m_pccbTxtGuwu) ||
           bindLayoutMember(page, "timeBackground", n, pNode, m_pccbTimeBackground) ||
           bindLayoutMember(page, "bossLevel", n, pNode, m_pccbBossNameLevel) ||
           bindLayoutMember(page, "bossContribution", n, pNode, m_pccbBossContribution) ||
           bindLayoutMember(page, "txtBlood", n, pNode, m_pccbBossTextBlood) ||
           bindLayoutMember(page, "blood", n, pNode, m_pccbBossBlood) ||
           bindLayoutMember(page, "bloodBar", n, pNode, m_pccbBossBloodBar) ||
           bindLayoutMember(page, "textTime", n, pNode, m_pccbBossTextLeftTime) ||
           bindLayoutMember(page, "time", n, pNode, m_pccbBossLeftTime) ||
           bindLayoutMember(page, "addGuwu", n, pNode, m_pccbBossGuwu) ||
           bindLayoutMember(page, "fairticket_bubble", n, pNode, m_pGuildBubble) ||
           bindLayoutMember(page, "txtCityStatus", n, pNode, m_pccbCityStatus);
}

void CGuildPage::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // The boss nodes stay hidden until the first boss reply picks a state, and the city label
    // until a known status arrives. The normal state and the start button are not hidden here.
    for (CCNode* node :
         std::initializer_list<CCNode*>{m_pccbBossNameLevel, m_pccbBossContribution, m_pccbBossNormalState,
                                        m_pccbBossStartState, m_pccbBossTextLeftTime, m_pccbTimeBackground,
                                        m_pccbBossLeftTime, m_pccbBtnJoinBoss, m_pccbBossBloodBar, m_pccbCityStatus}) {
        setVisibleIf(node, false);
    }
}
