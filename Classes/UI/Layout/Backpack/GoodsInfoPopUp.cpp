/*
 * Shows details for one backpack item taken from a copied GOODS_INFO_POPUP record. _initComponent
 * looks up the item row by baseId and adds an icon and the description. _goodsOtherView then shows
 * action buttons chosen by item type when showOperate is set. Each button either sends a prop use
 * for the record's id with a count, opens the gem upgrade page, or closes the popup. onEnter
 * subscribes to the use reply, and doWithNetworkData turns a successful reply into floating green
 * lines, then closes the popup on any use reply.
 */
#include "Backpack/GoodsInfoPopUp.h"

#include "Equipment/CItemView.h"
#include "Equipment/EquipmentPopupTouch.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"
#include "TextOverLapped.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"

#include "Props.pb.h"
#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <map>

using namespace engine;
using namespace engine::extension;

namespace {

// Subscribed in onEnter and withdrawn in onExit through this same array.
const int kReplies[] = {CGoodsInfoPopUp::kUseReply};

const ccColor3B kGreen = {0, 255, 0};

const GEMSTONE* gemRow(int itemId)
{
    return CResourceControl::getInstance()->getResGemstone()->getGemStoneInfo(itemId);
}

int gemLevel(int itemId)
{
    const GEMSTONE* row = gemRow(itemId);
    // Level 0 when the gem table has no row for the item.
    return row != nullptr ? row->level : 0;
}

void showButton(CCControlButton* button, const char* title)
{
    // Sets the normal-state title and shows the button; a null button is skipped.
    if (button == nullptr) {
        return;
    }
    button->setTitleForState(CCString::create(title), CONTROL_STATE_NORMAL);
    button->setVisible(true);
}

} // namespace

CGoodsInfoPopUp* CGoodsInfoPopUp::create()
{
    return createLayoutNode<CGoodsInfoPopUp>();
}

CGoodsInfoPopUp::~CGoodsInfoPopUp()
{
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_describe);
    releaseLayoutMember(m_pccbBtnClose);
    releaseLayoutMember(m_pccbBtnLeft);
    releaseLayoutMember(m_pccbBtnCenter);
    releaseLayoutMember(m_pccbBtnRight);
}

// ---- life cycle ----

void CGoodsInfoPopUp::importData(void* data)
{
    if (data != nullptr) {
        // The whole record is copied, so the caller's copy need not outlive the call; null keeps
        // the previous record.
        m_record = *static_cast<const GOODS_INFO_POPUP*>(data);
    }
}

void CGoodsInfoPopUp::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    _initComponent();
    registerPageReplies(kReplies, this);
}

void CGoodsInfoPopUp::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kReplies, this);
}

void CGoodsInfoPopUp::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CGoodsInfoPopUp::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    if (touchBeginsOutside(m_pBackGround, pTouch)) {
        // The retain keeps this layer alive until the autorelease pool drains, so the rest of this
        // callback does not run on a freed object if removeUI dropped the last reference.
        retain();
        CScenseManager::getInstance()->removeUI(this);
        autorelease();
    }
    // Every touch is accepted and, since the layer registered as swallowing, goes no further.
    return true;
}

void CGoodsInfoPopUp::_close()
{
    leaveScene(this);
}

// ---- view ----

int CGoodsInfoPopUp::_kind() const
{
    // The -1 for a missing row matches no kind, so the action handlers do nothing for it.
    return m_item != nullptr ? m_item->type : -1;
}

void CGoodsInfoPopUp::_initComponent()
{
    m_item = CResourceControl::getInstance()->getResItem()->getItem(m_record.baseId);
    if (m_item == nullptr) {
        // Only the close button stays.
        CCLog("CGoodsInfoPopUp: item %d has no row in the item table", m_record.baseId);
        // _goodsOtherView still runs here, to hide the action buttons.
        _goodsOtherView();
        return;
    }
    CCNode* holder = getChildByTag(kIconHolderTag);
    // The tag check keeps a later entry from adding a second icon.
    if (holder != nullptr && holder->getChildByTag(kIconTag) == nullptr) {
        auto* icon =
            dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW, nullptr, nullptr));
        if (icon != nullptr) {
            icon->setFrame(m_item->picture.c_str());
            // Quality 0 falls back to border 1.
            icon->setBorder(m_item->quality != 0 ? m_item->quality : 1);
            if (m_item->type == kGemKind) {
                // Table names are arguments, never formats.
                icon->setName(FormatString("%d级%s", gemLevel(m_item->id), m_item->name.c_str()).c_str());
            } else {
                icon->setName(m_item->name.c_str());
            }
            icon->setLevelView(false);
            icon->setType(3);
            const CCSize size = holder->getContentSize();
            icon->setPosition(CCPoint(size.width / 2, size.height / 2));
            icon->setTag(kIconTag);
            holder->addChild(icon);
        }
    }
    if (m_describe != nullptr) {
        m_describe->setString(m_item->description.c_str());
    }
    _goodsOtherView();
}

void CGoodsInfoPopUp::_goodsOtherView()
{
    // All three are hidden first, so a button from an earlier draw never lingers for another kind.
    setVisibleIf(m_pccbBtnLeft, false);
    setVisibleIf(m_pccbBtnCenter, false);
    setVisibleIf(m_pccbBtnRight, false);
    if (!m_record.showOperate || m_item == nullptr) {
        return;
    }
    // The plain kinds get only a center button, whose handler just closes for them. Gems get an
    // upgrade button, packages and boss tickets a bulk and a single button, and experience
    // medicine one use button.
    switch (m_item->type) {
    case 0:
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 10:
    case 11:
        showButton(m_pccbBtnCenter, "取消");
        break;
    case kGemKind:
        showButton(m_pccbBtnCenter, "升级");
        break;
    case kGemPackageKind:
        showButton(m_pccbBtnLeft, "打开全部");
        showButton(m_pccbBtnRight, "打开一个");
        break;
    case kBossTicketKind:
        showButton(m_pccbBtnLeft, "兑换十个");
        showButton(m_pccbBtnRight, "兑换一个");
        break;
    case kExpMedicineKind:
        showButton(m_pccbBtnCenter, "使用");
        break;
    default:
        break;
    }
}

// ---- actions ----

void CGoodsInfoPopUp::_sendUse(int count)
{
    // The count is kept for the reply's message, which reports it instead of a value from the
    // server.
    m_useCount = count;
    OPPropsUse request;
    request.set_id(m_record.id);
    request.set_count(count);
    CNetworkCenter::getInstance()->send(kUseRequest, &request, true, false);
}

void CGoodsInfoPopUp::_onClickCancel(CCObject* /*sender*/, unsigned int /*event*/)
{
    _close();
}

void CGoodsInfoPopUp::_onClickLeftButton(CCObject* /*sender*/, unsigned int /*event*/)
{
    const int kind = _kind();
    if (kind == kBossTicketKind) {
        // A ticket exchange sends kTicketsAtOnce; a package sends the record's whole count to open
        // them all.
        _sendUse(kTicketsAtOnce);
    } else if (kind == kGemPackageKind) {
        _sendUse(m_record.count);
    }
}

void CGoodsInfoPopUp::_onClickRightButton(CCObject* /*sender*/, unsigned int /*event*/)
{
    const int kind = _kind();
    // Single use for the three usable kinds; every other kind ignores the right button.
    if (kind == kBossTicketKind || kind == kGemPackageKind || kind == kExpMedicineKind) {
        _sendUse(1);
    }
}

void CGoodsInfoPopUp::_onClickCenterButton(CCObject* sender, unsigned int event)
{
    const int kind = _kind();
    if (kind == kExpMedicineKind) {
        // Experience medicine's center button is the same single use as the right button, and the
        // popup stays open for the reply.
        _onClickRightButton(sender, event);
        return;
    }
    if (kind == kGemKind) {
        // The upgrade copies the id while it is built.
        CScenseManager::getInstance()->pushUIById(CCB_ID_GEM_UP_GRADE, &m_record.id, nullptr);
    }
    // Every other kind, the gem upgrade included, closes the popup after the click.
    _close();
}

// ---- reply ----

void CGoodsInfoPopUp::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId != kUseReply) {
        return;
    }
    OPPropsUseRet reply;
    const BodyParseResult parsed = parseBody(reply, body);
    // A refusal gains nothing: no lines for it.
    const bool refused = parsed.status == BodyParse::Damaged || (reply.has_result() && reply.result() == 0);
    // A reply with no result field counts as success. Tickets and medicine get fixed lines built
    // from the sent count, with medicine also showing the experience gained; other kinds list the
    // props in the reply.
    if (!refused && m_item != nullptr) {
        const std::string name = m_item->name;
        if (m_item->type == kBossTicketKind) {
            CTextOverLapped* texts = CTextOverLapped::create();
            texts->addText(FormatString("成功兑换 %d张%s", m_useCount, name.c_str()), kGreen);
            texts->display(true);
        } else if (m_item->type == kExpMedicineKind) {
            CTextOverLapped* texts = CTextOverLapped::create();
            texts->addText(FormatString("成功使用 %d个%s", m_useCount, name.c_str()), kGreen);
            texts->addText(FormatString("获得 %d经验", reply.addexp()), kGreen);
            texts->display(true);
        } else {
            _showAwardEffect(reply);
        }
    }
    // Any use reply closes the popup, refused or not.
    _close();
}

void CGoodsInfoPopUp::_showAwardEffect(const OPPropsUseRet& ret)
{
    // Entries with the same prop id are summed into one line, so id 7 x2 and id 7 x3 give one line
    // x5; the map also orders the lines by id.
    std::map<int64_t, PropsInfo> merged;
    for (const PropsInfo& entry : ret.propsinfo()) {
        auto found = merged.find(entry.id());
        if (found == merged.end()) {
            merged.emplace(entry.id(), entry);
        } else {
            found->second.set_count(found->second.count() + entry.count());
        }
    }
    CTextOverLapped* texts = nullptr;
    int lines = 0;
    for (const auto& each : merged) {
        const ITEM_INFOR* row = CResourceControl::getInstance()->getResItem()->getItem(each.second.propsid());
        // Props without an item row are skipped and do not count toward kMaxAwardLines.
        if (row == nullptr) {
            continue;
        }
        // The log fires only when another showable prop remains past the cap.
        if (lines >= kMaxAwardLines) {
            CCLog("CGoodsInfoPopUp: a reply of %zu props; the first %d are shown", merged.size(), kMaxAwardLines);
            break;
        }
        if (texts == nullptr) {
            // Created on the first showable prop, so a reply with nothing to show displays
            // nothing.
            texts = CTextOverLapped::create();
        }
        if (row->type == kGemKind) {
            texts->addText(FormatString("获得 %d级%s x%d", gemLevel(row->id), row->name.c_str(), each.second.count()),
                           kGreen);
        } else {
            texts->addText(FormatString("获得 %s x%d", row->name.c_str(), each.second.count()), kGreen);
        }
        ++lines;
    }
    // Nothing gained shows no empty burst.
    if (texts != nullptr) {
        texts->display(true);
    }
}

// ---- layout ----

SEL_MenuHandler CGoodsInfoPopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGoodsInfoPopUp::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only this page's selectors resolve; unlisted names give null.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickCancel", cccontrol_selector(CGoodsInfoPopUp::_onClickCancel)},
        {"onClickLeftButton", cccontrol_selector(CGoodsInfoPopUp::_onClickLeftButton)},
        {"onClickCenterButton", cccontrol_selector(CGoodsInfoPopUp::_onClickCenterButton)},
        {"onClickRightButton", cccontrol_selector(CGoodsInfoPopUp::_onClickRightButton)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

SEL_CallFuncN CGoodsInfoPopUp::onResolveCCBCCCallFuncSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CGoodsInfoPopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGoodsInfoPopUp";
    // Binds each member by its layout name, and returns false for any other name.
    return bindLayoutMember(page, "background", pMemberVariableName, pNode, m_pBackGround) ||
           bindLayoutMember(page, "describe", pMemberVariableName, pNode, m_describe) ||
           bindLayoutMember(page, "btnClose", pMemberVariableName, pNode, m_pccbBtnClose) ||
           bindLayoutMember(page, "btnLeft", pMemberVariableName, pNode, m_pccbBtnLeft) ||
           bindLayoutMember(page, "btnCenter", pMemberVariableName, pNode, m_pccbBtnCenter) ||
           bindLayoutMember(page, "btnRight", pMemberVariableName, pNode, m_pccbBtnRight);
}

void CGoodsInfoPopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    for (CCControlButton* button : {m_pccbBtnClose, m_pccbBtnLeft, m_pccbBtnCenter, m_pccbBtnRight}) {
        if (button != nullptr) {
            // Buttons get kButtonPriority, below the layer's kTouchPriority, so the dispatcher
            // serves them before the layer swallows the touch.
            button->setTouchPriority(kButtonPriority);
        }
    }
    // The action buttons start hidden until _goodsOtherView shows the ones the item's kind uses.
    setVisibleIf(m_pccbBtnLeft, false);
    setVisibleIf(m_pccbBtnCenter, false);
    setVisibleIf(m_pccbBtnRight, false);
}
