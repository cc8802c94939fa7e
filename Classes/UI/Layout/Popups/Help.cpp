/*
 * Maps a topic number to a help file and an optional title through a fixed table, and lets the
 * rich-text popup base show that file. importData stores the topic, and the base's onEnter calls
 * _showText. _showText sets the title label when the table gives one, then hands the file path to
 * _showMarkupFile with the popup as parent. A topic past the table or the empty entry yields "",
 * so no text area is made.
 */
#include "Popups/Help.h"

#include "LayoutMember.h"

#include "label_nodes/CCLabelTTF.h"

#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

struct HelpTopic {
    // An empty path means the popup shows no text.
    const char* file;
    const char* title; // null: the layout's own title stays
};

// By topic number; 19 has neither, and so has every topic past the end.
const HelpTopic kTopics[] = {
    {"help/home.txt", nullptr},
    {"help/gift.txt", "礼包帮助"},
    {"help/guild.txt", "公会帮助"},
    {"help/regimentwar.txt", "多人团战帮助"},
    {"help/shop.txt", "商城介绍"},
    {"help/arena.txt", "竞技帮助"},
    {"help/occupation.txt", "职业介绍"},
    {"help/mercenary.txt", "伙伴属性"},
    {"help/map.txt", "地图帮助"},
    {"help/skill.txt", "技能帮助"},
    {"help/equipment.txt", "装备帮助"},
    {"help/equipsmelt.txt", "熔炉重铸与打造"},
    {"help/equiprefine.txt", "洗练帮助"},
    {"help/equipenhance.txt", "强化帮助"},
    {"help/gemstone.txt", "宝石镶嵌帮助"},
    {"help/artifactgobbleup.txt", "吞噬帮助"},
    {"help/artifactinherit.txt", "传承帮助"},
    {"help/friend.txt", "好友帮助"},
    {"help/citywar.txt", "公会战帮助"},
    {"", nullptr},
    {"help/turntable.txt", "转盘活动"},
    {"help/equipsmelt.txt", nullptr},
};

} // namespace

CHelp* CHelp::create()
{
    return createLayoutNode<CHelp>();
}

CHelp::~CHelp()
{
    releaseLayoutMember(m_pccbTitle);
}

const char* CHelp::fileOfTopic(unsigned int topic)
{
    // The table holds 22 entries, so topics 0 to 21 index it. For example topic 22 falls outside
    // and returns "", as topic 19 does from its own entry.
    return topic < sizeof(kTopics) / sizeof(kTopics[0]) ? kTopics[topic].file : "";
}

const char* CHelp::titleOfTopic(unsigned int topic)
{
    return topic < sizeof(kTopics) / sizeof(kTopics[0]) ? kTopics[topic].title : nullptr;
}

void CHelp::importData(void* data)
{
    // The pointer carries the topic number itself, not an address. It goes through uintptr_t and
    // is then narrowed to unsigned int.
    m_uTopic = static_cast<unsigned int>(reinterpret_cast<uintptr_t>(data));
}

std::string CHelp::_getHelpFilePath()
{
    // The title is set before the file is read, so it changes even when the file then fails to
    // load.
    if (const char* title = titleOfTopic(m_uTopic)) {
        if (m_pccbTitle != nullptr) {
            m_pccbTitle->setString(title);
        }
    }
    return fileOfTopic(m_uTopic);
}

void CHelp::_showText()
{
    // A text area already up means onEnter has run before, so re-entry neither rebuilds it nor
    // retitles.
    if (m_pTextArea != nullptr) {
        return;
    }
    const std::string path = _getHelpFilePath();
    if (path.empty()) {
        return;
    }
    _showMarkupFile(path, this);
}

bool CHelp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    // The base's names ("pos", buttons, "background") are tried first. "title" binds only when
    // they all decline and the target is this popup.
    return CRichTextPopup::onAssignCCBMemberVariable(pTarget, pMemberVariableName, pNode) ||
           (pTarget == this && bindLayoutMember("CHelp", "title", pMemberVariableName, pNode, m_pccbTitle));
}
