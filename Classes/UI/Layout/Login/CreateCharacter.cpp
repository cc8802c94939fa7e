/*
 * Runs the character-creation page. Layout loading binds the name and lore labels, resolves three
 * button handlers and lays a name edit box over the name label. Entering the page makes it the
 * account control's listener and, on first entry, puts a marker on role tag 1 and draws a random
 * name. Role buttons set race and sex and refresh the lore. The edit box or the random button
 * replace the name. Create checks the name and hands a creation request to the login network
 * control.
 */
#include "Login/CreateCharacter.h"

#include "LayoutMember.h"
#include "Login/LoginNetworkControl.h"
#include "TSToast.h"

#include "Common/CommonFunc.h"
#include "Common/GameRuntimeInfor.h"
#include "Common/ResourceControl.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include "Player.pb.h"

#include <cstdlib>
#include <cstring>

using namespace engine;
using namespace engine::extension;

namespace {
// Prompt and refusal texts. The first fills the name label while no name is held. The other three
// are toasts that _onCreateRole picks from IsNameValid's result: 1, 2, or anything else.
const char* const kTextEmptyName = "请输入您的大名";
const char* const kTextNameMissing = "请输入角色名字";
const char* const kTextNameTooLong = "角色名字不能超过7个字";
const char* const kTextNameIllegal = "角色名字不能包含非法字符";
// Tags of the six role buttons' holders: 1 to 3 are races 1 to 3 in the first sex, and 4 to 6 are
// the same races in the second.
const int kRoleTagFirst = 1;
const int kRoleTagLast = 6;
} // namespace

CCreateCharacter* CCreateCharacter::create()
{
    return createLayoutNode<CCreateCharacter>();
}

CCreateCharacter::~CCreateCharacter()
{
    // The account control keeps a plain pointer to its listener.
    AccountControl* account = AccountControl::getInstance();
    // Cleared only while it still points here, so a listener set later by another page is kept.
    if (account->getDelegate() == static_cast<AccountControlDelegate*>(this)) {
        account->setDelegate(nullptr);
    }
    releaseLayoutMember(m_pccbInputName);
    releaseLayoutMember(m_pccbHeroDec);
    releaseLayoutMember(m_pccbHeroKeyDec);
    releaseLayoutMember(m_pBackGround);
}

const char* CCreateCharacter::heroDec(int race)
{
    switch (race) {
    case 1:
        return "当第一束魔法的光芒从精灵手中亮起的时候，整个维瑟恩大陆的元素都随之悸动，魔法时代来临了。可惜的是，虽然"
               "魔"
               "法是一种强大到超越现实的存在，但是只有生灵中顶尖的智者才能操控它，并且智者都是孤傲的，在精灵几乎在整个"
               "大"
               "陆间消失之后，魔法的余晖迅速暗淡了。如今，只有少数智者可以操控元素、气功以及机械。";
    case 2:
        return "在维瑟恩大陆的太古时代，力量便成了大陆唯一的主宰，绝对的力量可以带来绝对的权利，无数生灵因此征战不休，"
               "引"
               "发了大陆的混乱时代。最终各种族的生灵终于警醒——力量只能击倒却不能降服对手，由此他们从对力量的沉迷中剥离"
               "了"
               "出来，但仍有一些勇士从力量中悟出了自己的道路，他们的肉体激发出了近乎无限的潜能，他们驾驭着力量，迎向自"
               "己"
               "的荣光。";
    case 3:
        return "暗影中的伏击者，睡梦中的终结者……在焰鳞君昆多隆发起的“焰鳞之乱”中，一群幽灵的出现使无数人开始恐惧黑暗，"
               "因为黑暗中不知何时会出现致命的利刃，他们甚至不敢在自己的床榻上入眠，生怕不小心就成为了永恒的安眠。那群"
               "幽"
               "灵拥有的能力名为敏捷，灵巧的敏捷和鬼魅般的出手使他们的敌人陷入无尽的折磨。";
    default:
        return "";
    }
}

const char* CCreateCharacter::heroKeyDec(int race)
{
    switch (race) {
    case 1:
        return "关键字：体质  坦克  防御";
    case 2:
        return "关键词：智力  伤害  均衡";
    case 3:
        return "关键字：敏捷  闪避  暴击";
    default:
        return "";
    }
}

void CCreateCharacter::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // The edit box is added afterwards at the default order, so this label draws above it and
    // shows the name while nobody is typing.
    if (m_pccbInputName != nullptr) {
        m_pccbInputName->setZOrder(1);
    }
    // The sheet of the entry's frame; the login page loads it too.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("images2.plist");
    // Without this frame no edit box is built, and the name can then only come from the random
    // draw.
    CCScale9Sprite* background = CCScale9Sprite::createWithSpriteFrameName("img_457.png");
    if (background != nullptr) {
        m_pNameEditBox = CCEditBox::create(CCSize(340, 60), background);
    }
    if (m_pNameEditBox != nullptr) {
        m_pNameEditBox->setFontColor(ccc3(255, 255, 255));
        m_pNameEditBox->setInputMode(INPUT_MODE_DEFAULT);
        m_pNameEditBox->setDelegate(this);
        m_pNameEditBox->setReturnType(RETURN_KEY_DEFAULT);
        if (m_pccbInputName != nullptr) {
            m_pNameEditBox->setPosition(m_pccbInputName->getPosition());
        }
        addChild(m_pNameEditBox);
    }
    // Matches the default m_nRace of 1, so the texts agree with the marker that onEnter places on
    // tag 1.
    _showHeroJobInfor(1);
}

void CCreateCharacter::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // Set on every entry, because the account control holds a single listener that another page
    // may have taken.
    AccountControl::getInstance()->setDelegate(this);
    // Only an entry without a marker places it and draws a name, so coming back keeps the chosen
    // role and name. If the marker image fails to load, the next entry draws a name again.
    if (m_pRoleMarker == nullptr) {
        m_pRoleMarker = CCSprite::create("race_007.png");
        CCNode* first = getChildByTag(kRoleTagFirst);
        if (m_pRoleMarker != nullptr) {
            if (first != nullptr) {
                m_pRoleMarker->setPosition(first->getPosition());
            }
            addChild(m_pRoleMarker);
        }
        _fillRandName();
    }
}

void CCreateCharacter::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CCreateCharacter::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Registered to sit above the pages below, but every touch passes on.
    return false;
}

bool CCreateCharacter::claimsTouchAt(const CCPoint& /*location*/)
{
    return false;
}

void CCreateCharacter::_onClickRole(CCObject* sender, CCControlEvent /*event*/)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    CCNode* holder = button != nullptr ? button->getParent() : nullptr;
    if (holder == nullptr) {
        return;
    }
    const int tag = holder->getTag();
    // Only holders tagged 1 to 6 count; a button under any other parent changes nothing.
    if (tag < kRoleTagFirst || tag > kRoleTagLast) {
        return;
    }
    // Example: holder tag 5 gives race 2 with m_bSexOne false, sent later as sex 2; tag 2 gives
    // race 2 with sex 1.
    if (tag > 3) {
        m_nRace = tag - 3;
        m_bSexOne = false;
    } else {
        m_nRace = tag;
        m_bSexOne = true;
    }
    _showHeroJobInfor(m_nRace);
    if (m_pRoleMarker != nullptr) {
        // The marker follows the holder, not the button, just as onEnter placed it by the holder
        // tagged 1.
        m_pRoleMarker->setPosition(holder->getPosition());
    }
}

void CCreateCharacter::_showHeroJobInfor(int race)
{
    if (m_pccbHeroDec != nullptr) {
        m_pccbHeroDec->setString(heroDec(race));
    }
    if (m_pccbHeroKeyDec != nullptr) {
        m_pccbHeroKeyDec->setString(heroKeyDec(race));
    }
}

int CCreateCharacter::_randInt(int low, int high)
{
    // Needs high >= low. For example, (3, 4) takes rand() % 2 and answers 3 or 4.
    return low + std::rand() % (high - low + 1);
}

void CCreateCharacter::_fillRandName()
{
    m_strRoleName.clear();
    const CResRandName* names = CResourceControl::getInstance()->getResRandName();
    const int count = names->getNameCount();
    if (count > 0) {
        // Three or four table entries are joined with no separator, and the same entry may be
        // drawn more than once.
        const int pieces = _randInt(3, 4);
        for (int i = 0; i < pieces; ++i) {
            m_strRoleName += names->getName(_randInt(0, count - 1));
        }
    }
    // An empty table draws nothing: the label prompts for a name instead.
    if (m_pccbInputName != nullptr) {
        m_pccbInputName->setString(m_strRoleName.empty() ? kTextEmptyName : m_strRoleName.c_str());
    }
}

void CCreateCharacter::_onClickRandName(CCObject* /*sender*/, CCControlEvent /*event*/)
{
    _fillRandName();
}

void CCreateCharacter::editBoxEditingDidBegin(CCEditBox* /*editBox*/)
{
    if (m_pccbInputName != nullptr) {
        // Hidden while typing, so only the edit box's own text shows.
        m_pccbInputName->setVisible(false);
    }
}

void CCreateCharacter::editBoxReturn(CCEditBox* editBox)
{
    const char* text = editBox != nullptr ? editBox->getText() : nullptr;
    // A null box or null text leaves an empty name, which puts the prompt back in the label.
    m_strRoleName = text != nullptr ? text : "";
    if (m_pccbInputName != nullptr) {
        m_pccbInputName->setString(m_strRoleName.empty() ? kTextEmptyName : m_strRoleName.c_str());
        m_pccbInputName->setVisible(true);
    }
    if (editBox != nullptr) {
        // The box is emptied so that only the label shows the kept name.
        editBox->setText("");
    }
}

void CCreateCharacter::_onCreateRole(CCObject* /*sender*/, CCControlEvent /*event*/)
{
    const char* refusal = nullptr;
    // A result of 0 means accepted. The request carries the runtime account and device facts with
    // the chosen name, race and sex.
    switch (IsNameValid(m_strRoleName.c_str(), kNameLimit)) {
    case 0: {
        CGameRuntimeInfor* facts = CGameRuntimeInfor::getInstance();
        OPPlayerCreate request;
        request.set_puid(facts->getAccountId());
        request.set_name(m_strRoleName);
        request.set_race(m_nRace);
        request.set_sex(m_bSexOne ? 1 : 2);
        request.set_deviceid(facts->getDeviceId());
        request.set_model(facts->getDeviceMode());
        request.set_platform(facts->getPlatform());
        request.set_version(facts->getVersion());
        CLoginNetworkControl::getInstance()->createCharacter(request);
        return;
    }
    case 1:
        refusal = kTextNameMissing;
        break;
    case 2:
        refusal = kTextNameTooLong;
        break;
    default:
        refusal = kTextNameIllegal;
        break;
    }
    TSToast::showToast(refusal, kToastSeconds, ccc3(255, 255, 255));
}

void CCreateCharacter::onGotSDKUserInfo(std::string /*name*/)
{
    // An SDK account report turns off automatic login and logs off.
    AccountControl::getInstance()->setAutoLogin(false);
    CLoginNetworkControl::getInstance()->logOff();
}

SEL_MenuHandler CCreateCharacter::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CCreateCharacter::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Handlers are given only for this page; the three selector names come from the layout file.
    if (pTarget != this) {
        return nullptr;
    }
    if (std::strcmp(pSelectorName, "onCreateRole") == 0) {
        return cccontrol_selector(CCreateCharacter::_onCreateRole);
    }
    if (std::strcmp(pSelectorName, "onClickRole") == 0) {
        return cccontrol_selector(CCreateCharacter::_onClickRole);
    }
    if (std::strcmp(pSelectorName, "onClickRandName") == 0) {
        return cccontrol_selector(CCreateCharacter::_onClickRandName);
    }
    return nullptr;
}

bool CCreateCharacter::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    // The || chain stops at the first call that answers true, and each call is also given the page
    // name.
    const char* page = "ChoiceRolePage";
    const char* name = pMemberVariableName;
    return bindLayoutMember(page, "inputName", name, pNode, m_pccbInputName) ||
           bindLayoutMember(page, "heroDec", name, pNode, m_pccbHeroDec) ||
           bindLayoutMember(page, "heroKeyDec", name, pNode, m_pccbHeroKeyDec) ||
           bindLayoutMember(page, "background", name, pNode, m_pBackGround);
}
