/*
 * Builds and shows the result report popup for fast, offline and boss-sweep fights. Each show
 * method sets the title, assembles rich-text markup from the server message and hands it to
 * _showAccount, which puts it into an HTML label inside the scroll view. The label is created in
 * onEnter, so a show called before the popup enters does nothing. The popup claims every touch at
 * its own priority and gives its buttons and scroll view the children priority.
 */
#include "BattlePage/BattleAccountPopUp.h"

#include "Battle/BattleDropAward.h"
#include "LayoutMember.h"
#include "SceneManager.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"

#include "Battle.pb.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cstdint>
#include <cstring>

using namespace engine;
using namespace engine::extension;

namespace {

// Value tails: a green number that closes the paragraph opened by itemLine. kValue64 is used for
// the long long level gain.
const char* const kValue = "<font face = \"Font_24\" color = \"#00FF00\">%d</font></p>";
const char* const kValue64 = "<font face = \"Font_24\" color = \"#00FF00\">%lld</font></p>";

// Opens a paragraph with a line break and a white caption. The paired value string closes it.
std::string itemLine(const char* caption)
{
    return FormatString("<p><br></br><font face = \"Font_24\" color = \"#FFFFFF\">%s</font>", caption);
}

} // namespace

CBattleAccountPopUp* CBattleAccountPopUp::create()
{
    return createLayoutNode<CBattleAccountPopUp>();
}

CBattleAccountPopUp::~CBattleAccountPopUp()
{
    releaseLayoutMember(m_pAccountScrollView);
    releaseLayoutMember(m_pTitle);
    releaseLayoutMember(m_pBtnOk);
    releaseLayoutMember(m_pBtnClose);
    releaseLayoutMember(m_pAccountLabel);
}

// Takes nothing; the popup is filled only through the show methods.
void CBattleAccountPopUp::importData(void* /*data*/) {}

// Keeps whole days, hours and minutes, dropping zero parts and seconds. 90061 gives "1天1小时1分" and
// 7200 gives "2小时". Anything under a minute, including negative input, falls back to the fixed
// "30秒".
std::string CBattleAccountPopUp::durationText(int useTime)
{
    const int days = useTime / 86400;
    const int hours = (useTime % 86400) / 3600;
    const int minutes = (useTime % 3600) / 60;
    std::string text;
    if (days >= 1) {
        text += FormatString("%d天", days);
    }
    if (hours >= 1) {
        text += FormatString("%d小时", hours);
    }
    if (minutes >= 1) {
        text += FormatString("%d分", minutes);
    }
    return text.empty() ? "30秒" : text;
}

std::string CBattleAccountPopUp::_createAccount(int mapId, int useTime, int winTimes, int loseTimes, int fromLevel,
                                                int upToLevel, const BattleAward& award)
{
    const CResMap* maps = CResourceControl::getInstance()->getResMap();
    // An unknown map id or a missing map table writes an empty map name.
    const ST_MapInfo* map = maps != nullptr ? maps->getMapInfo(mapId) : nullptr;
    // Server numbers: an int sum or difference could wrap.
    const long long fights = static_cast<long long>(winTimes) + loseTimes;
    const long long levels = static_cast<long long>(upToLevel) - fromLevel;

    std::string text = "<p><font face = \"Font_24\" color = \"#FFFF00\"><br></br>正在计算战斗结果...</font></p>";
    text += "<p><font face = \"Font_24\" color = \"#FFFFFF\"><br></br>在</font>";
    text += FormatString("<font face = \"Font_24\" color = \"#00FF00\">%s</font>", durationText(useTime).c_str());
    text += "<font face = \"Font_24\" color = \"#FFFFFF\">内</font></p>";
    text += "<p><br></br><font face = \"Font_24\" color = \"#FFFFFF\">您在地图</font>";
    text += FormatString("<font face = \"Font_24\" color = \"#00FF00\">%s</font>",
                         map != nullptr ? map->mapName.c_str() : "");
    text += "<font face = \"Font_24\" color = \"#FFFFFF\">战斗了</font>";
    text += FormatString("<font face = \"Font_24\" color = \"#00FF00\">%lld</font>", fights);
    text += "<font face = \"Font_24\" color = \"#FFFFFF\">次</font></p>";
    text += itemLine("战   胜 : ") + FormatString(kValue, winTimes);
    text += itemLine("战   败 : ") + FormatString(kValue, loseTimes);
    text += itemLine("获得经验 : ") + FormatString(kValue, award.exp());
    text += itemLine("获得金币 : ") + FormatString(kValue, award.coin());
    // The level line appears only on a gain: 10 to 12 adds 2, while no change or a drop adds
    // nothing.
    if (levels >= 1) {
        text += itemLine("等级上升 : ") + FormatString(kValue64, levels);
    }
    return text + _createAwardAccount(award);
}

std::string CBattleAccountPopUp::_createAwardAccount(const BattleAward& award)
{
    std::string text;
    const DropAward& drop = award.drop();
    // Each drop list adds lines only when it is not empty, and a new CBattleDropAward formats each
    // list.
    if (drop.item_size() >= 1) {
        for (const std::string& line : CBattleDropAward::create()->createDropItemLog(drop)) {
            text += line;
        }
    }
    if (drop.treasure_size() >= 1) {
        for (const std::string& line : CBattleDropAward::create()->createDropTreasureLog(drop)) {
            text += line;
        }
    }
    return text;
}

void CBattleAccountPopUp::setTitle(const std::string& title)
{
    if (m_pTitle != nullptr) {
        m_pTitle->setString(title.c_str());
    }
}

void CBattleAccountPopUp::showFastFightAccount(const OPFastFightRet& reply)
{
    setTitle("快速战斗报告");
    _showAccount(_createAccount(reply.mapid(), reply.usetime(), reply.wintimes(), reply.losetimes(), reply.fromlevel(),
                                reply.uptolevel(), reply.award()));
}

void CBattleAccountPopUp::showOfflineFightAccount(const PushOfflineResult& result)
{
    setTitle("离线战斗报告");
    _showAccount(_createAccount(result.mapid(), result.usetime(), result.wintimes(), result.losetimes(),
                                result.fromlevel(), result.uptolevel(), result.award()));
}

void CBattleAccountPopUp::showSweepFightAccount(const OPSweepBossRet& reply)
{
    setTitle("扫荡BOSS报告");
    const BattleAward& award = reply.battleaward();
    // Sweeps show only experience, coin and drops, with no header, duration or fight counts.
    std::string text = itemLine("获得经验 : ") + FormatString(kValue, award.exp());
    text += itemLine("获得金币 : ") + FormatString(kValue, award.coin());
    _showAccount(text + _createAwardAccount(award));
}

void CBattleAccountPopUp::_showAccount(const std::string& markup)
{
    // Needs both the bound scroll view and the label made in onEnter. Without them the markup is
    // dropped.
    if (m_pAccountLabel == nullptr || m_pAccountScrollView == nullptr) {
        return;
    }
    m_pAccountLabel->setString(markup.c_str());
    const float difference = m_pAccountScrollView->getViewSize().height - m_pAccountLabel->getContentSize().height;
    // The offset is the view height minus the label height, truncated to a whole number: a view of
    // 300 and a label of 420.5 give -120.5, then -120.
    m_pAccountScrollView->setContentOffset(CCPoint(0.0f, static_cast<float>(static_cast<int>(difference))), false);
}

void CBattleAccountPopUp::onCloseClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Removes this popup too: nothing of it is touched afterwards.
    CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_BATTLE_REPORT);
}

void CBattleAccountPopUp::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // Builds the label only once. A re-entry finds it already set and keeps its text. With no
    // scroll view, no label is made and no report can show.
    if (m_pAccountScrollView == nullptr || m_pAccountLabel != nullptr) {
        return;
    }
    // Width of the view and an initial height of 25 points.
    const CCSize size(m_pAccountScrollView->getViewSize().width, 25.0f);
    m_pAccountLabel = CCHTMLLabel::createWithString("", size, "default");
    if (m_pAccountLabel == nullptr) {
        return;
    }
    // Retained because the popup keeps it as a member and releases it in the destructor along with
    // the bound members.
    m_pAccountLabel->retain();
    m_pAccountLabel->setAnchorPoint(CCPoint(0.0f, 1.0f));
    // The scroll view gets the same children priority that onNodeLoaded gives the buttons.
    m_pAccountScrollView->setTouchPriority(m_nChildrenTouchPriority);
    m_pAccountScrollView->setContainer(m_pAccountLabel);
}

void CBattleAccountPopUp::onExit()
{
    CCLayer::onExit();
}

void CBattleAccountPopUp::registerWithTouchDispatcher()
{
    // Registers at kTouchPriority with swallowing on. Because ccTouchBegan always claims the
    // touch, lower-priority delegates never receive it.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CBattleAccountPopUp::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    return true;
}

SEL_MenuHandler CBattleAccountPopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                    const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CBattleAccountPopUp::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only "onCloseClick" aimed at this popup resolves; any other control selector gets null.
    if (pTarget == this && std::strcmp(pSelectorName, "onCloseClick") == 0) {
        return cccontrol_selector(CBattleAccountPopUp::onCloseClick);
    }
    return nullptr;
}

bool CBattleAccountPopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CBattleAccountPopUp";
    const char* name = pMemberVariableName;
    return bindLayoutMember(page, "account_content", name, pNode, m_pAccountScrollView) ||
           bindLayoutMember(page, "title", name, pNode, m_pTitle) ||
           bindLayoutMember(page, "btn_ok", name, pNode, m_pBtnOk) ||
           bindLayoutMember(page, "btn_close", name, pNode, m_pBtnClose);
}

void CBattleAccountPopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Runs after the members are bound, so each button that is present gets the children priority.
    for (CCControlButton* button : {m_pBtnOk, m_pBtnClose}) {
        if (button != nullptr) {
            button->setTouchPriority(m_nChildrenTouchPriority);
        }
    }
}
