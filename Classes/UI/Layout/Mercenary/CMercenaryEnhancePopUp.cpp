/*
 * Shows one mercenary's four trainable attributes and runs the train, then save or cancel,
 * exchange with the server. onEnter registers the four reply ids and asks for the current values.
 * doWithNetworkData fills m_current or m_trained from each reply's attribute list, then redraws
 * the current panel, the result panel and whichever of the idle and pending button groups is
 * visible. onTrain checks the VIP gate before it sends, and onSave sends back the changes held in
 * m_trained. importData must run before onEnter, because the info request carries m_petId;
 * pet_InfoComponent fills the name, race and icon from the table row on its own.
 */
#include "Mercenary/CMercenaryEnhancePopUp.h"

#include "Equipment/CItemView.h"
#include "Equipment/EquipmentPopupTouch.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "TSToast.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "Pet.pb.h"
#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::extension;

namespace {

// These four replies are registered in onEnter and withdrawn in onExit, so doWithNetworkData only
// sees them while the popup is on the stage.
const int kMercenaryEnhancePopUpReplies[] = {CMercenaryEnhancePopUp::kInfoReply, CMercenaryEnhancePopUp::kTrainReply,
                                             CMercenaryEnhancePopUp::kSaveReply, CMercenaryEnhancePopUp::kCancelReply};

// Attribute ids as the replies carry them; _fill maps each one to its field, and the id order
// differs from the label order used by inLabelOrder.
constexpr int kStrength = 1;
constexpr int kDexterity = 2;
constexpr int kConstitution = 3;
constexpr int kEndurance = 4;
constexpr int kMercenaryEnhancePopUpIconBorder = 2;

// Training kinds behind a VIP level, with the toast of a player below it.
struct TrainingGate {
    int kind;
    int vip;
    const char* refusal;
};
// Kind is the pressed button's tag. Kinds not listed, including 1, pass with no check. Example: at
// VIP 4, tag 3 meets 4 < 5 and gets its toast with no request sent, while tag 2 passes because 4
// >= 2.
const TrainingGate kGates[] = {
    {2, 2, "VIP2以上才可以进行高级培养"},
    {3, 5, "VIP5以上才可以进行白金培养"},
    {4, 8, "VIP8以上才可以进行至尊培养"},
};

// A missing label is skipped, so a layout without some child tag still loads.
void mercenaryEnhancePopUpSetText(CCLabelTTF* label, const std::string& text)
{
    if (label != nullptr) {
        label->setString(text.c_str());
    }
}

// The four values in label order: strength, dexterity, endurance, constitution.
void inLabelOrder(const PET_CULTIVATE_ATTR& attrs, int (&out)[4])
{
    out[0] = attrs.strength;
    out[1] = attrs.dexterity;
    out[2] = attrs.endurance;
    out[3] = attrs.constitution;
}

} // namespace

CMercenaryEnhancePopUp* CMercenaryEnhancePopUp::create()
{
    return createLayoutNode<CMercenaryEnhancePopUp>();
}

// Both members were retained when bound in onAssignCCBMemberVariable, so they are released here.
CMercenaryEnhancePopUp::~CMercenaryEnhancePopUp()
{
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_petIcon);
}

// ---- life cycle ----

void CMercenaryEnhancePopUp::importData(void* data)
{
    // A null pointer leaves m_petId at 0, and every later request then carries id 0.
    if (data != nullptr) {
        m_petId = *static_cast<const long long*>(data);
    }
}

void CMercenaryEnhancePopUp::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // The replies are registered before the request is sent, so the info reply already has this
    // popup to go to.
    registerPageReplies(kMercenaryEnhancePopUpReplies, this);
    OPGetPetCultivateInfo request;
    request.set_petid(m_petId);
    CNetworkCenter::getInstance()->send(kInfoRequest, &request, true, false);
}

void CMercenaryEnhancePopUp::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kMercenaryEnhancePopUpReplies, this);
}

void CMercenaryEnhancePopUp::registerWithTouchDispatcher()
{
    // Passing true swallows each touch this layer claims. The buttons sit at kButtonPriority
    // (-232), which the dispatcher serves before this layer's -231, so they still get their taps.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CMercenaryEnhancePopUp::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Every touch is claimed, and with swallowing on, nothing under the popup receives it.
    return true;
}

// ---- the views ----

void CMercenaryEnhancePopUp::pet_InfoComponent(int petBaseId, int level)
{
    // The row comes from the table by base id, not from the mercenary id held in m_petId.
    const Pet_Info* row = CResourceControl::getInstance()->getResPet()->getPetInfo(petBaseId);
    if (row == nullptr) {
        CCLog("CMercenaryEnhancePopUp: mercenary %d has no table row; no name or icon", petBaseId);
        return;
    }
    // The icon cell is added with no tag and nothing is removed, so each call adds one more cell;
    // the page's onTrain calls this once per push.
    if (m_petIcon != nullptr) {
        if (auto* cell = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW))) {
            cell->setFrame(row->picture.c_str());
            cell->setBorder(kMercenaryEnhancePopUpIconBorder);
            cell->setNameView(false);
            cell->setLevelView(false);
            cell->setTouchPriority(kButtonPriority);
            const CCSize area = m_petIcon->getContentSize();
            cell->setPosition(CCPoint(area.width / 2, area.height / 2));
            m_petIcon->addChild(cell);
        }
    }
    CCNode* panel = getChildByTag(kInfoPanelTag);
    if (panel == nullptr) {
        return;
    }
    const ChineseTextView& texts = *CDataCenter::getInstance()->getChineseCenter();
    // The name goes into a plain label, never read as markup.
    mercenaryEnhancePopUpSetText(dynamic_cast<CCLabelTTF*>(panel->getChildByTag(1)),
                                 FormatString("Lv.%d  %s", level, row->name.c_str()));
    mercenaryEnhancePopUpSetText(dynamic_cast<CCLabelTTF*>(panel->getChildByTag(2)),
                                 FormatString("%s族", texts.roleRace(row->race).c_str()));
    mercenaryEnhancePopUpSetText(dynamic_cast<CCLabelTTF*>(panel->getChildByTag(3)),
                                 FormatString("%s", texts.equipAttribute(row->property).c_str()));
}

CCLabelTTF* CMercenaryEnhancePopUp::panelLabel(int panelTag, int index)
{
    CCNode* panel = getChildByTag(panelTag);
    // This returns null when either the panel or its child is missing, so callers must check
    // before use.
    return panel != nullptr ? dynamic_cast<CCLabelTTF*>(panel->getChildByTag(index)) : nullptr;
}

std::string CMercenaryEnhancePopUp::resultText(int current, int change)
{
    // The label shows the sum and then the change. With current 10, change -3 gives "7(-3)";
    // change 4 gives "14(+4)"; change 0 gives "10(+0)".
    return change < 0 ? FormatString("%d(%d)", current + change, change)
                      : FormatString("%d(+%d)", current + change, change);
}

void CMercenaryEnhancePopUp::_before_petCulInfo()
{
    int values[4];
    inLabelOrder(m_current, values);
    for (int i = 0; i < 4; ++i) {
        // Label i+1 takes values[i], so label 1 is strength and label 4 is constitution.
        mercenaryEnhancePopUpSetText(panelLabel(kCurrentPanelTag, i + 1), FormatString("%d", values[i]));
    }
}

void CMercenaryEnhancePopUp::_affter_petCulInfo()
{
    int current[4];
    int change[4];
    inLabelOrder(m_current, current);
    inLabelOrder(m_trained, change);
    for (int i = 0; i < 4; ++i) {
        CCLabelTTF* label = panelLabel(kResultPanelTag, i + 1);
        if (label == nullptr) {
            continue;
        }
        label->setString(resultText(current[i], change[i]).c_str());
        // A negative change is red, a change of 1 or more is yellow, and 0 is white.
        label->setColor(change[i] < 0 ? ccRED : change[i] >= 1 ? ccYELLOW : ccWHITE);
    }
}

// After a save or cancel, the current panel is redrawn, the result labels are blanked, and the
// idle buttons replace the pending ones.
void CMercenaryEnhancePopUp::_updataAttri()
{
    _before_petCulInfo();
    for (int i = 1; i <= 4; ++i) {
        mercenaryEnhancePopUpSetText(panelLabel(kResultPanelTag, i), "");
    }
    setVisibleIf(getChildByTag(kIdleGroupTag), true);
    setVisibleIf(getChildByTag(kPendingGroupTag), false);
}

// Unknown ids are ignored. Fields the list omits keep their earlier values, and for a repeated id
// the last entry wins.
void CMercenaryEnhancePopUp::_fill(PET_CULTIVATE_ATTR& target, const google::protobuf::RepeatedPtrField<Attr>& list)
{
    for (const Attr& attr : list) {
        switch (attr.attrid()) {
        case kStrength:
            target.strength = attr.attrvalue();
            break;
        case kDexterity:
            target.dexterity = attr.attrvalue();
            break;
        case kConstitution:
            target.constitution = attr.attrvalue();
            break;
        case kEndurance:
            target.endurance = attr.attrvalue();
            break;
        default:
            break;
        }
    }
}

// ---- buttons ----

void CMercenaryEnhancePopUp::onTrain(CCObject* sender, unsigned int /*event*/)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    if (button == nullptr) {
        return;
    }
    const int kind = button->getTag();
    const int vip = CDataCenter::getInstance()->getPlayerDataCenter()->getVipLevel();
    for (const TrainingGate& gate : kGates) {
        // Only a gate whose kind matches the tag and whose VIP level is above the player's blocks
        // the request.
        if (gate.kind == kind && vip < gate.vip) {
            TSToast::showToast(gate.refusal, 1.0f, ccc3(255, 255, 255));
            return;
        }
    }
    OPPetCultivate request;
    request.set_petid(m_petId);
    request.set_type(kind);
    CNetworkCenter::getInstance()->send(kTrainRequest, &request, true, false);
}

void CMercenaryEnhancePopUp::onSave(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The values sent are the changes from the last train reply, not current plus change.
    OPPetCultivateSave request;
    request.set_petid(m_petId);
    request.set_constitution(m_trained.constitution);
    request.set_strength(m_trained.strength);
    request.set_dexerity(m_trained.dexterity);
    request.set_endurance(m_trained.endurance);
    CNetworkCenter::getInstance()->send(kSaveRequest, &request, true, false);
}

void CMercenaryEnhancePopUp::onCancle(CCObject* /*sender*/, unsigned int /*event*/)
{
    OPPetCultivateCancle request;
    request.set_petid(m_petId);
    CNetworkCenter::getInstance()->send(kCancelRequest, &request, true, false);
}

void CMercenaryEnhancePopUp::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // A pending result is neither saved nor dropped.
    leaveScene(this);
}

// ---- replies ----

void CMercenaryEnhancePopUp::doWithNetworkData(int commandId, const std::string& body)
{
    // Every reply carries a list of attributes only: a damaged one keeps what read whole.
    switch (commandId) {
    case kInfoReply: {
        OPGetPetCultivateInfoRet reply;
        // The parse result is not checked; as the comment above says, _fill takes whatever
        // attributes were read.
        parseBody(reply, body);
        _fill(m_current, reply.attribute());
        _before_petCulInfo();
        break;
    }
    case kTrainReply: {
        OPPetCultivateRet reply;
        parseBody(reply, body);
        // The pending group (save and cancel) replaces the idle one before the result labels are
        // written.
        setVisibleIf(getChildByTag(kIdleGroupTag), false);
        setVisibleIf(getChildByTag(kPendingGroupTag), true);
        _fill(m_trained, reply.attribute());
        _affter_petCulInfo();
        break;
    }
    case kSaveReply: {
        OPPetCultivateSaveRet reply;
        parseBody(reply, body);
        // The save reply's list becomes the new current values; _updataAttri then clears the
        // result panel.
        _fill(m_current, reply.attribute());
        _updataAttri();
        break;
    }
    case kCancelReply: {
        OPPetCultivateCancleRet reply;
        parseBody(reply, body);
        // A cancel reply also refills m_current, so the server's values replace what was shown.
        _fill(m_current, reply.attribute());
        _updataAttri();
        break;
    }
    default:
        break;
    }
}

// ---- layout ----

SEL_MenuHandler CMercenaryEnhancePopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                       const char* /*pSelectorName*/)
{
    // Only control selectors are bound; no menu item in this layout gets a handler.
    return nullptr;
}

SEL_CCControlHandler CMercenaryEnhancePopUp::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Selectors are resolved only for this popup, not for nodes that target another owner.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onTrain", cccontrol_selector(CMercenaryEnhancePopUp::onTrain)},
        {"onSave", cccontrol_selector(CMercenaryEnhancePopUp::onSave)},
        {"onCancle", cccontrol_selector(CMercenaryEnhancePopUp::onCancle)},
        {"onClose", cccontrol_selector(CMercenaryEnhancePopUp::onClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CMercenaryEnhancePopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                       CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CMercenaryEnhancePopUp";
    // The || stops at the first name that binds, so each node fills at most one member.
    return bindLayoutMember(page, "background", pMemberVariableName, pNode, m_pBackGround) ||
           bindLayoutMember(page, "petIcon", pMemberVariableName, pNode, m_petIcon);
}

void CMercenaryEnhancePopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    setButtonPrioritiesBelow(this, 2, kButtonPriority);
}
