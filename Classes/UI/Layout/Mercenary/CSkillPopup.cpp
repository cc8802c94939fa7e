/*
 * Runs the skill popup. onEnter resets the three skill sets, clears the head icons, builds the
 * table once and asks the server for the current set's list; the list reply stores the learnt
 * skills once in m_group.allSkill plus the set's worn skills, sorts ids into m_activeList and
 * m_otherList, and _updateContent copies the set into m_selection and the ordered m_display that
 * the table draws. Ticking rows edits m_selection and redraws the head icons, while the set keeps
 * its worn skills until the save reply commits the selection. Tapping a head icon asks for a new
 * main skill, held in m_pendingMain and m_nPendingMainSet until the main reply. Switching tabs
 * requests a set's list only the first time.
 */
#include "Mercenary/CSkillPopup.h"

#include "Equipment/EquipmentPopupTouch.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"
#include "TSToast.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"

#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionProperty.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// onEnter registers and onExit withdraws this same array, so the three replies are heard exactly
// while the popup is on stage.
const int kReplies[] = {CSkillPopup::kListReply, CSkillPopup::kSaveReply, CSkillPopup::kMainReply};

constexpr int kActiveType = 1;
constexpr int kPassiveType = 2;
constexpr int kIconBorder = 3;
// The table is placed at the scroll view's position moved by (10, 9).
constexpr float kTableInsetX = 10.0f;
constexpr float kTableInsetY = 9.0f;
constexpr float kToastSeconds = 1.0f;

// Null when the skill resource table has no row for baseId; every caller here checks before
// reading it.
const Skill_Info* displayRowOf(int baseId)
{
    return CResourceControl::getInstance()->getResSkill()->getSkillInfo(baseId);
}

void toast(const char* text)
{
    TSToast::showToast(text, kToastSeconds, ccc3(255, 255, 255));
}

} // namespace

CSkillPopup* CSkillPopup::create()
{
    return createLayoutNode<CSkillPopup>();
}

CSkillPopup::~CSkillPopup()
{
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_scrolView);
    releaseLayoutMember(m_skillcountView);
    releaseLayoutMember(m_skillGroupTip);
    releaseLayoutMember(m_saveSkill);
    releaseLayoutMember(m_ccbBtnAtt);
    releaseLayoutMember(m_ccbBtnDef);
    releaseLayoutMember(m_ccbBtnVy);
    releaseLayoutMember(m_skillHeadList);
    releaseLayoutMember(m_newSkillTip);
}

// ---- life cycle ----

void CSkillPopup::importData(void* data)
{
    // Any non-null pointer turns on the new-skill pulse; what it points to is never read.
    m_bNewSkillTip = data != nullptr;
}

void CSkillPopup::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    registerPageReplies(kReplies, this);
    // _initSkillSet sets m_nCurrentSet, so it has to run before _showSkillTips and _sendMsg read
    // it; the request goes last, after the table exists for its reply.
    _initSkillSet();
    // m_group.allSkill is not cleared, so on a later entry the list reply keeps the skills stored
    // the first time and adds only worn ones.
    m_selection.clear();
    _clearUPSkillView();
    _showSkillTips(m_nCurrentSet);
    _newSkillTip();
    onCreate_cell();
    _sendMsg();
}

void CSkillPopup::onExit()
{
    CCLayer::onExit();
    // Undoes registerWithTouchDispatcher's targeted delegate so the dispatcher no longer holds
    // this layer.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kReplies, this);
}

void CSkillPopup::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CSkillPopup::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // Returning true for every touch, with swallowing on, keeps touches from reaching anything
    // below the popup; one that starts outside the background also closes it.
    if (touchBeginsOutside(m_pBackGround, pTouch)) {
        _close();
    }
    return true;
}

void CSkillPopup::_close()
{
    leaveScene(this);
}

void CSkillPopup::_initSkillSet()
{
    m_nCurrentSet = kFirstSet;
    // Only the current set's tab is disabled and only it is marked loaded, since onEnter requests
    // its list; the other two are requested on their first tab tap.
    for (int set = 1; set <= 3; ++set) {
        if (CCControlButton* tab = tabOf(set)) {
            tab->setEnabled(set != m_nCurrentSet);
        }
        SKILL_GROUP_PRE& group = _set(set);
        group.wearSkill.clear();
        group.isLoaded = set == m_nCurrentSet;
        group.mainSkillId = 0;
    }
    m_display.clear();
}

void CSkillPopup::_showSkillTips(int set)
{
    if (m_skillGroupTip == nullptr) {
        return;
    }
    // The tips are children tagged 1 to m_nTipCount; only the one tagged with set shows, and a set
    // above the count hides them all.
    for (int i = 1; i <= m_nTipCount; ++i) {
        setVisibleIf(m_skillGroupTip->getChildByTag(i), i == set);
    }
}

void CSkillPopup::_clearUPSkillView()
{
    for (int i = 0; i < kHeadSlots; ++i) {
        CCNode* holder = headSlot(i) != nullptr ? headSlot(i)->getChildByTag(kHolderTag) : nullptr;
        // A marker is hidden only where an icon stood, unlike _updataUseList, which hides all
        // markers.
        if (holder != nullptr && holder->getChildByTag(kHeadIconTag) != nullptr) {
            holder->removeChildByTag(kHeadIconTag);
            setVisibleIf(headMarker(i), false);
        }
    }
}

void CSkillPopup::_newSkillTip()
{
    if (!m_bNewSkillTip || m_newSkillTip == nullptr) {
        return;
    }
    // Each pulse takes 0.3 + 0.3 = 0.6 s, five of them 3 s; the spawn runs the fade in parallel,
    // so the tip is fully faded after 1.8 s while scaling goes on to 3 s.
    CCActionInterval* pulse =
        CCSequence::createWithTwoActions(CCScaleTo::create(0.3f, 1.2f), CCScaleTo::create(0.3f, 1.0f));
    m_newSkillTip->runAction(
        CCSpawn::create(CCRepeat::create(pulse, 5), CCFadeOut::create(1.8f), CCDelayTime::create(0.1f), nullptr));
    m_newSkillTip->setVisible(true);
}

void CSkillPopup::onCreate_cell()
{
    // Entering again keeps the table built the first time.
    CCNode* panel = getChildByTag(kListPanelTag);
    // A missing panel or scroll view leaves m_pTable null, so no table is built and the later
    // reloads are skipped.
    if (m_pTable != nullptr || panel == nullptr || m_scrolView == nullptr) {
        return;
    }
    CCTableView* table = CCTableView::create(this, m_scrolView->getContentSize());
    if (table == nullptr) {
        return;
    }
    table->setDirection(kCCScrollViewDirectionVertical);
    table->setPosition(m_scrolView->getPosition() + CCPoint(kTableInsetX, kTableInsetY));
    table->setDelegate(this);
    // Top-down fill puts index 0, the first entry of m_display, at the top.
    table->setVerticalFillOrder(kCCTableViewFillTopDown);
    table->setTag(kTableTag);
    table->setBounceable(true);
    table->setTouchPriority(kListPriority);
    m_pTable = table;
    panel->addChild(table);
}

void CSkillPopup::_sendMsg()
{
    OPSkillList request;
    request.set_version(0);
    // The set number 1 to 3 goes as the request type, and the reply is filed under m_nCurrentSet
    // when it arrives.
    request.set_type(m_nCurrentSet);
    CNetworkCenter::getInstance()->send(kListRequest, &request, true, true);
}

// ---- the lists ----

void CSkillPopup::_listSkill(long long id)
{
    // Ids not in allSkill are ignored; a skill whose display row is missing or not of kActiveType
    // goes to m_otherList.
    auto it = m_group.allSkill.find(id);
    if (it == m_group.allSkill.end()) {
        return;
    }
    const Skill_Info* row = displayRowOf(it->second.baseid());
    (row != nullptr && row->type == kActiveType ? m_activeList : m_otherList).push_back(id);
}

void CSkillPopup::rebuildLists()
{
    m_activeList.clear();
    m_otherList.clear();
    // allSkill is a map keyed by id, so both lists come out in ascending id order.
    for (const auto& entry : m_group.allSkill) {
        _listSkill(entry.first);
    }
    _updateContent();
    if (m_pTable != nullptr) {
        m_pTable->reloadData();
    }
}

void CSkillPopup::_updateContent()
{
    const SKILL_GROUP_PRE& group = _set(m_nCurrentSet);
    // Copying the set's saved worn skills replaces any ticks not yet saved.
    m_selection = group.wearSkill;
    m_currentMain = group.mainSkillId;
    _useSkillList();
    _sreopSkillData();
}

void CSkillPopup::_useSkillList()
{
    int slot = 0;
    // Icons go out in ascending id order up to kHeadSlots; the first passive skill ends the run,
    // so an active skill with a higher id after it gets no icon, whereas _updateSkillListView
    // shows passives too.
    for (const auto& [id, baseId] : m_selection) {
        if (slot >= kHeadSlots) {
            return;
        }
        const Skill_Info* row = displayRowOf(baseId);
        // A skill without a display row shows nowhere.
        if (row == nullptr) {
            continue;
        }
        if (row->type == kPassiveType) {
            return;
        }
        _skillIcon(kFirstHeadTag + slot++, *row, id);
    }
}

void CSkillPopup::_sreopSkillData()
{
    // m_display is built in three runs: worn skills in id order, active skills not worn, then
    // every id of m_otherList; with worn {5}, active [3, 5] and other [7], it becomes [5, 3, 7].
    m_display.clear();
    const std::map<long long, SkillInfo>& all = m_group.allSkill;
    const std::map<long long, int>& worn = _set(m_nCurrentSet).wearSkill;
    for (const auto& entry : worn) {
        auto it = all.find(entry.first);
        if (it != all.end()) {
            m_display.push_back(it->second);
        }
    }
    for (long long id : m_activeList) {
        auto it = all.find(id);
        if (it != all.end() && worn.count(id) == 0) {
            m_display.push_back(it->second);
        }
    }
    for (long long id : m_otherList) {
        auto it = all.find(id);
        if (it != all.end()) {
            m_display.push_back(it->second);
        }
    }
}

std::vector<long long> CSkillPopup::displayIds() const
{
    std::vector<long long> ids;
    for (const SkillInfo& skill : m_display) {
        ids.push_back(skill.id());
    }
    return ids;
}

// ---- head icons ----

CCNode* CSkillPopup::headSlot(int index) const
{
    // Index 0 to kHeadSlots - 1 maps to tag kFirstHeadTag + index; anything else, or a missing
    // head list, gives null.
    return m_skillHeadList != nullptr && index >= 0 && index < kHeadSlots
               ? m_skillHeadList->getChildByTag(kFirstHeadTag + index)
               : nullptr;
}

CItemView* CSkillPopup::headIcon(int index) const
{
    CCNode* slot = headSlot(index);
    CCNode* holder = slot != nullptr ? slot->getChildByTag(kHolderTag) : nullptr;
    return holder != nullptr ? dynamic_cast<CItemView*>(holder->getChildByTag(kHeadIconTag)) : nullptr;
}

CCNode* CSkillPopup::headMarker(int index) const
{
    CCNode* slot = headSlot(index);
    return slot != nullptr ? slot->getChildByTag(kMarkerTag) : nullptr;
}

void CSkillPopup::_skillIcon(int slotTag, const Skill_Info& skill, long long skillId)
{
    CCNode* slot = m_skillHeadList != nullptr ? m_skillHeadList->getChildByTag(slotTag) : nullptr;
    if (slot == nullptr) {
        return;
    }
    // The marker shows only on the slot holding the set's current main skill.
    setVisibleIf(slot->getChildByTag(kMarkerTag), skillId == m_currentMain);
    CCNode* holder = slot->getChildByTag(kHolderTag);
    if (holder == nullptr) {
        return;
    }
    auto* cell = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW));
    if (cell == nullptr) {
        return;
    }
    cell->setFrame(skill.picture.c_str());
    cell->setBorder(kIconBorder);
    cell->setName(skill.name.c_str());
    cell->setNameColor(ccc3(255, 255, 255));
    cell->setLevelView(false);
    cell->setTag(kHeadIconTag);
    // The base id rides in the pointer-sized user data and is read back in
    // onClickItemViewCallBack.
    cell->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(skill.baseId)));
    cell->setDelegate(this);
    cell->setTouchPriority(kListPriority);
    const CCSize area = holder->getContentSize();
    cell->setPosition(CCPoint(area.width / 2, area.height / 2));
    // Removing first keeps one icon per holder when a slot is redrawn.
    holder->removeChildByTag(kHeadIconTag);
    holder->addChild(cell);
}

void CSkillPopup::_updataUseList()
{
    // Clears every slot and hides every marker, icon or not, so _updateSkillListView redraws from
    // empty.
    for (int i = 0; i < kHeadSlots; ++i) {
        CCNode* slot = headSlot(i);
        CCNode* holder = slot != nullptr ? slot->getChildByTag(kHolderTag) : nullptr;
        if (holder != nullptr) {
            holder->removeChildByTag(kHeadIconTag);
        }
        setVisibleIf(headMarker(i), false);
    }
}

void CSkillPopup::_updateSkillListView()
{
    _updataUseList();
    int slot = 0;
    for (const auto& [id, baseId] : m_selection) {
        if (slot >= kHeadSlots) {
            return;
        }
        const Skill_Info* row = displayRowOf(baseId);
        // A skill without a display row is skipped without using up a slot.
        if (row == nullptr) {
            continue;
        }
        _skillIcon(kFirstHeadTag + slot++, *row, id);
    }
}

// ---- choosing ----

CSkillContent* CSkillPopup::rowAt(unsigned int index) const
{
    // The table hands back cells only for rows currently in use, so off-screen rows give null and
    // take their state from tableCellAtIndex when scrolled in.
    CCTableViewCell* cell = m_pTable != nullptr ? m_pTable->cellAtIndex(index) : nullptr;
    return cell != nullptr ? dynamic_cast<CSkillContent*>(cell->getChildByTag(kRowTag)) : nullptr;
}

void CSkillPopup::onChooseById(long long skillId, int /*row*/, bool chosen)
{
    // A new tick when kMaxChosen skills are already chosen is refused before anything changes.
    if (chosen && static_cast<int>(m_selection.size()) >= kMaxChosen) {
        return;
    }
    m_bChanged = true;
    if (chosen) {
        auto it = m_group.allSkill.find(skillId);
        if (it != m_group.allSkill.end()) {
            m_selection[skillId] = it->second.baseid();
        }
        // After the insertion, if the selection has just reached kMaxChosen, _isChooseView
        // disables every visible unticked active row.
        _isChooseView(false);
    } else {
        // Re-enabling runs before the erase, while the selection is still full, because
        // _isChooseView does nothing below kMaxChosen.
        _isChooseView(true);
        m_selection.erase(skillId);
    }
    // The save button shows after any accepted tap; it hides again only on the save reply.
    setVisibleIf(m_saveSkill, true);
    _updateSkillListView();
}

void CSkillPopup::_isChooseView(bool enable)
{
    if (static_cast<int>(m_selection.size()) < kMaxChosen) {
        return;
    }
    for (unsigned int i = 0; i < m_display.size(); ++i) {
        CSkillContent* row = rowAt(i);
        if (row == nullptr || m_selection.count(m_display[i].id()) != 0) {
            continue;
        }
        // Only active rows are switched; passive ones stay as tableCellAtIndex set them.
        const Skill_Info* display = displayRowOf(m_display[i].baseid());
        if (display != nullptr && display->type == kActiveType) {
            row->setButtonView(enable, false);
        }
    }
}

// ---- buttons ----

void CSkillPopup::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _close();
}

void CSkillPopup::onNext(CCObject* /*sender*/, unsigned int /*event*/) {}

void CSkillPopup::onSkillTtag(CCObject* /*sender*/, unsigned int /*event*/)
{
    toast("该技能未添加。");
}

void CSkillPopup::onSkillchange(CCObject* /*sender*/, unsigned int /*event*/)
{
    OPChangeSkill request;
    // The selection is sent in ascending id order and becomes the set's worn list only when
    // kSaveReply arrives.
    for (const auto& entry : m_selection) {
        request.add_skillids(entry.first);
    }
    request.set_type(m_nCurrentSet);
    CNetworkCenter::getInstance()->send(kSaveRequest, &request, true, false);
}

void CSkillPopup::onClickHelp(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The topic travels as the pointer value itself.
    CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(kHelpTopic)), nullptr);
}

// onSkillTypeClick reads the set number from the sender's tag, so the tabs bound here are matched
// to sets 1, 2 and 3 by their tags.
CCControlButton* CSkillPopup::tabOf(int set) const
{
    switch (set) {
    case 1:
        return m_ccbBtnAtt;
    case 2:
        return m_ccbBtnDef;
    case 3:
        return m_ccbBtnVy;
    default:
        return nullptr;
    }
}

void CSkillPopup::onSkillTypeClick(CCObject* sender, unsigned int /*event*/)
{
    auto* tab = dynamic_cast<CCNode*>(sender);
    const int set = tab != nullptr ? tab->getTag() : 0;
    if (set < 1 || set > 3) {
        return;
    }
    m_nCurrentSet = set;
    for (int each = 1; each <= 3; ++each) {
        if (CCControlButton* button = tabOf(each)) {
            button->setEnabled(each != set);
        }
    }
    _showSkillTips(set);
    _clearUPSkillView();
    SKILL_GROUP_PRE& group = _set(set);
    // Marking the set loaded before sending keeps a second tap from requesting it again, and the
    // reply then fills the view; a loaded set is redrawn from cached skills.
    if (!group.isLoaded) {
        group.isLoaded = true;
        _sendMsg();
        return;
    }
    rebuildLists();
}

void CSkillPopup::onClickItemViewCallBack(CItemView* cell)
{
    // Unsaved ticks block a main-skill change, since m_selection may hold skills the server has
    // not stored.
    if (m_bChanged) {
        toast("请先保存技能。");
        return;
    }
    const int baseId = static_cast<int>(reinterpret_cast<intptr_t>(cell->getUserData()));
    CCNode* holder = cell->getParent();
    // The icon sits in a holder inside its head slot, so the slot's tag, kFirstHeadTag + index, is
    // kept for the marker update on the main reply.
    m_nChosenHeadTag = holder != nullptr && holder->getParent() != nullptr ? holder->getParent()->getTag() : 0;
    long long id = 0;
    // The first display entry with the icon's base id wins, so two skills sharing a base id
    // resolve to the earlier one.
    for (const SkillInfo& skill : m_display) {
        if (skill.baseid() == baseId) {
            id = skill.id();
            break;
        }
    }
    // Zero means no match; tapping the current main skill sends nothing.
    if (id == 0 || id == m_currentMain) {
        return;
    }
    // The set's main skill changes when the server agrees.
    m_pendingMain = id;
    m_nPendingMainSet = m_nCurrentSet;
    OPSetMainSkill request;
    request.set_skillid(id);
    request.set_type(m_nCurrentSet);
    CNetworkCenter::getInstance()->send(kMainRequest, &request, true, false);
}

// ---- replies ----

void CSkillPopup::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId == kListReply) {
        OPSkillListRet reply;
        // An undecodable reply is logged and dropped, leaving all state unchanged.
        if (!parseBody(reply, body).ok()) {
            CCLog("CSkillPopup: bad reply %d", commandId);
            return;
        }
        // Learnt skills are stored only while allSkill is empty; later replies contribute worn
        // skills only.
        if (reply.allskillinfo_size() > 0 && m_group.allSkill.empty()) {
            m_activeList.clear();
            m_otherList.clear();
            for (const SkillInfo& skill : reply.allskillinfo()) {
                // The cap counts stored skills, so skills skipped for lacking a display row don't
                // use it; emplace ignores a repeated id.
                if (static_cast<int>(m_group.allSkill.size()) >= kMaxSkills) {
                    CCLog("CSkillPopup: more than %d learnt skills; the rest are left out", kMaxSkills);
                    break;
                }
                if (displayRowOf(skill.baseid()) == nullptr) {
                    CCLog("CSkillPopup: skill %lld has no display row (base %d); left out",
                          static_cast<long long>(skill.id()), skill.baseid());
                    continue;
                }
                if (m_group.allSkill.emplace(skill.id(), skill).second) {
                    _listSkill(skill.id());
                }
            }
        }
        SKILL_GROUP_PRE& group = _set(m_nCurrentSet);
        for (const SkillInfo& skill : reply.wearskillinfo()) {
            // emplace keeps an existing entry; a set with no worn skills keeps its isLoaded as
            // before, and if several are marked main the last one wins.
            group.wearSkill.emplace(skill.id(), skill.baseid());
            group.isLoaded = true;
            if (skill.ismain()) {
                group.mainSkillId = skill.id();
            }
        }
        // The empty-list notice shows only when no learnt skill was stored.
        setVisibleIf(m_skillcountView, m_group.allSkill.empty());
        _updateContent();
        if (m_pTable != nullptr) {
            m_pTable->reloadData();
        }
    } else if (commandId == kSaveReply) {
        setVisibleIf(m_saveSkill, false);
        m_bChanged = false;
        // The save reply commits to the set shown when it arrives.
        _set(m_nCurrentSet).wearSkill = m_selection;
    } else if (commandId == kMainReply) {
        // The 1 to 3 range check makes a reply with no pending request, m_nPendingMainSet 0, write
        // nothing.
        if (m_nPendingMainSet >= 1 && m_nPendingMainSet <= 3) {
            _set(m_nPendingMainSet).mainSkillId = m_pendingMain;
        }
        if (m_nPendingMainSet == m_nCurrentSet) {
            for (int i = 0; i < kHeadSlots; ++i) {
                // With m_nChosenHeadTag = kFirstHeadTag + 2, only marker 2 shows.
                setVisibleIf(headMarker(i), i == m_nChosenHeadTag - kFirstHeadTag);
            }
            m_currentMain = _set(m_nCurrentSet).mainSkillId;
        }
        m_nPendingMainSet = 0;
    }
}

// ---- the table ----

CCSize CSkillPopup::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    return CCSize(kRowWidth, kRowHeight);
}

CCSize CSkillPopup::cellSizeForTable(CCTableView* /*table*/)
{
    return m_scrolView != nullptr ? m_scrolView->getContentSize() : CCSize(kRowWidth, kRowHeight);
}

unsigned int CSkillPopup::numberOfCellsInTableView(CCTableView* /*table*/)
{
    // The count follows m_display, so each change to it is followed by reloadData.
    return static_cast<unsigned int>(m_display.size());
}

CCTableViewCell* CSkillPopup::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    CCTableViewCell* cell = table->dequeueCell();
    if (cell != nullptr) {
        // A reused cell is emptied here, so the row lookup below finds nothing and a fresh row is
        // loaded for every cell handed out.
        cell->removeAllChildren();
    } else {
        cell = new CCTableViewCell();
        // Autoreleased because the table holds its own reference to the cells it shows.
        cell->autorelease();
        cell->setContentSize(CCSize(kRowWidth, kRowHeight));
    }
    long long id = 0;
    int baseId = 0;
    // An index past m_display leaves id and base id 0, and the row then stays empty if base 0 has
    // no display row.
    if (idx < m_display.size()) {
        id = m_display[idx].id();
        baseId = m_display[idx].baseid();
    }
    const Skill_Info* display = displayRowOf(baseId);
    const bool passive = display != nullptr && display->type == kPassiveType;
    bool enabled = true;
    bool chosen = false;
    // Unticked rows are enabled only while there is room and the skill is active; a worn passive
    // skill shows disabled and unticked; a worn active one shows enabled and ticked.
    if (m_selection.count(id) == 0) {
        enabled = static_cast<int>(m_selection.size()) < kMaxChosen && !passive;
    } else if (passive) {
        enabled = false;
    } else {
        chosen = true;
    }
    auto* row = dynamic_cast<CSkillContent*>(cell->getChildByTag(kRowTag));
    if (row == nullptr) {
        row = dynamic_cast<CSkillContent*>(CCCBFactory::getInstance()->createCCB(CCB_ID_SKILL_CONTENT));
        if (row == nullptr) {
            return cell;
        }
        cell->addChild(row);
    }
    row->setCallback(this);
    // setButtonView runs before setInfo, and the callback is set each time since the row may be
    // new.
    row->setButtonView(enabled, chosen);
    row->setInfo(id, baseId, static_cast<int>(idx));
    row->setTag(kRowTag);
    return cell;
}

void CSkillPopup::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* /*cell*/) {}

void CSkillPopup::scrollViewDidScroll(CCScrollView* /*view*/) {}

void CSkillPopup::scrollViewDidZoom(CCScrollView* /*view*/) {}

// ---- layout ----

SEL_MenuHandler CSkillPopup::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CSkillPopup::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClose", cccontrol_selector(CSkillPopup::onClose)},
        {"onNext", cccontrol_selector(CSkillPopup::onNext)},
        {"onSkillTtag", cccontrol_selector(CSkillPopup::onSkillTtag)},
        {"onSkillchange", cccontrol_selector(CSkillPopup::onSkillchange)},
        {"onClickHelp", cccontrol_selector(CSkillPopup::onClickHelp)},
        {"onSkillTypeClick", cccontrol_selector(CSkillPopup::onSkillTypeClick)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CSkillPopup::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CSkillPopup";
    return bindLayoutMember(page, "background", pMemberVariableName, pNode, m_pBackGround) ||
           bindLayoutMember(page, "scrolView", pMemberVariableName, pNode, m_scrolView) ||
           bindLayoutMember(page, "skillcountView", pMemberVariableName, pNode, m_skillcountView) ||
           bindLayoutMember(page, "skillGroupTip", pMemberVariableName, pNode, m_skillGroupTip) ||
           bindLayoutMember(page, "saveSkill", pMemberVariableName, pNode, m_saveSkill) ||
           bindLayoutMember(page, "btn_tab_att", pMemberVariableName, pNode, m_ccbBtnAtt) ||
           bindLayoutMember(page, "btn_tab_def", pMemberVariableName, pNode, m_ccbBtnDef) ||
           bindLayoutMember(page, "btn_tab_VY", pMemberVariableName, pNode, m_ccbBtnVy) ||
           bindLayoutMember(page, "skillHeadList", pMemberVariableName, pNode, m_skillHeadList) ||
           bindLayoutMember(page, "newSkillTip", pMemberVariableName, pNode, m_newSkillTip);
}

void CSkillPopup::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    setButtonPrioritiesBelow(this, 3, kListPriority);
    // The tip count is the number of children under the tip node, which _showSkillTips treats as
    // tags 1 to that count; all start hidden.
    m_nTipCount = m_skillGroupTip != nullptr ? static_cast<int>(m_skillGroupTip->getChildrenCount()) : 0;
    for (int i = 1; i <= m_nTipCount; ++i) {
        setVisibleIf(m_skillGroupTip->getChildByTag(i), false);
    }
}
