/*
 * Fills one row of a ranking list from an AreanFightInfo record and opens a profile when its
 * portrait is tapped. The layout loader binds the labels, medal, icon holder, and fight and honor
 * nodes. setInfo then writes the record's values into them and builds the portrait once inside the
 * icon holder, with this row as its delegate. The static helpers turn a record into its portrait
 * frame, name text and medal frame. A portrait tap on a player opens the profile page with the
 * player's id; on a non-player it shows a toast instead.
 */
#include "Account/CRankinglistRankContent.h"

#include "CCBFactory.h"
#include "LayoutMember.h"
#include "SceneManager.h"
#include "TSToast.h"

#include "ChineseTextView.h"
#include "Common/CommonFunc.h"
#include "Common/ResJobDes.h"
#include "Common/ResMonster.h"
#include "Common/ResourceControl.h"

#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"

#include <cstdint>

using namespace engine;
using namespace engine::extension;

CRankinglistRankContent* CRankinglistRankContent::create()
{
    return createLayoutNode<CRankinglistRankContent>();
}

CRankinglistRankContent::~CRankinglistRankContent()
{
    // The delegate is cleared before the members are released, so the portrait, if anything still
    // holds it, can no longer call back into this row.
    if (m_pPortrait != nullptr) {
        m_pPortrait->setDelegate(nullptr);
    }
    releaseLayoutMember(m_pPlayerIcon);
    releaseLayoutMember(m_pLevel);
    releaseLayoutMember(m_pName);
    releaseLayoutMember(m_pRank);
    releaseLayoutMember(m_pHonorValue);
    releaseLayoutMember(m_pPower);
    releaseLayoutMember(m_pMedal);
    releaseLayoutMember(m_pFightNode);
    releaseLayoutMember(m_pHonorNode);
}

std::string CRankinglistRankContent::portraitOf(const AreanFightInfo& info)
{
    if (info.type() == kNpcRow) {
        // A non-player's id is a monster id in its low 32 bits.
        const auto monsterId = static_cast<int32_t>(static_cast<uint32_t>(info.playerid() & 0xffffffffLL));
        const MONSTER_INFOR* monster = CResourceControl::getInstance()->getResMonster()->getMonster(monsterId);
        return monster != nullptr ? monster->picture : std::string();
    }
    if (info.type() == kPlayerRow) {
        // A player's head frame is sex * 100 + race: sex 1 and race 2 give "head_102.png".
        return FormatString("head_%d.png", info.sex() * 100 + info.race());
    }
    // Rows of any other type get an empty frame name.
    return std::string();
}

std::string CRankinglistRankContent::nameText(const AreanFightInfo& info)
{
    std::string text = info.name();
    // Non-player rows show the bare name.
    if (info.type() != kPlayerRow) {
        return text;
    }
    text += FormatString("[%s族]", ChineseTextView().roleRace(info.race()).c_str());
    if (info.job_size() > 0) {
        const CResJobDes* jobs = CResourceControl::getInstance()->getResJobDes();
        std::string names;
        for (int i = 0; i < info.job_size(); ++i) {
            // Jobs the table doesn't know are skipped; known jobs are joined with "/" in the
            // record's order.
            if (const JobDes_Info* job = jobs->getJobDesInfo(info.job(i))) {
                names += (i > 0 ? "/" : "") + job->job;
            }
        }
        text += FormatString("[%s]", names.c_str());
    }
    return text;
}

const char* CRankinglistRankContent::medalFrameOf(int rank)
{
    static const char* const kMedals[] = {"img_178.png", "img_179.png", "img_180.png"};
    // Rank 1 gives "img_178.png" and rank 3 gives "img_180.png"; rank 0, a negative rank or one
    // above 3 gives null.
    return rank >= 1 && rank <= 3 ? kMedals[rank - 1] : nullptr;
}

void CRankinglistRankContent::setInfo(const AreanFightInfo& info, bool honor)
{
    // The record is copied, so getInfo stays valid after the caller's record is gone.
    m_info = info;
    m_nRank = info.rank();
    // The portrait is built on the first call only; later calls leave its frame, type and id as
    // the first record set them.
    if (m_pPlayerIcon != nullptr && m_pPortrait == nullptr) {
        auto* portrait = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW));
        if (portrait != nullptr) {
            portrait->setFrame(portraitOf(info).c_str());
            portrait->setBorder(1);
            portrait->setNameView(false);
            portrait->setLevelView(false);
            // The type and id are stored on the portrait so onClickItemViewCallBack can tell
            // players from non-players and read the id.
            portrait->setType(info.type());
            portrait->setId(info.playerid());
            portrait->setDelegate(this);
            const CCSize holder = m_pPlayerIcon->getContentSize();
            // Centered in the holder: a 100 by 80 holder puts it at (50, 40).
            portrait->setPosition(CCPoint(holder.width / 2.0f, holder.height / 2.0f));
            m_pPlayerIcon->addChild(portrait);
            m_pPortrait = portrait;
        }
    }
    if (m_pLevel != nullptr) {
        m_pLevel->setString(FormatString("Lv.%d", info.level()).c_str());
    }
    if (m_pName != nullptr) {
        m_pName->setString(nameText(info).c_str());
    }
    if (m_pRank != nullptr) {
        m_pRank->setString(FormatString("%d", info.rank()).c_str());
    }
    // The medal is set and shown only for places 1 to 3; for other places its visibility stays as
    // the layout had it.
    if (const char* medal = medalFrameOf(m_nRank); medal != nullptr && m_pMedal != nullptr) {
        m_strMedal = medal;
        if (!m_pMedal->initWithSpriteFrameName(m_strMedal.c_str())) {
            CCLog("CRankinglistRankContent: no medal %s", m_strMedal.c_str());
        }
        m_pMedal->setVisible(true);
    }
    if (honor) {
        // Honor rows hide the fight node and show the honor node; fight rows only fill the power
        // label and leave both nodes as loaded.
        setVisibleIf(m_pFightNode, false);
        if (m_pHonorValue != nullptr) {
            m_pHonorValue->setString(FormatString("%d", info.totalhonor()).c_str());
        }
        setVisibleIf(m_pHonorNode, true);
    } else if (m_pPower != nullptr) {
        m_pPower->setString(FormatString("%d", info.fightvalue()).c_str());
    }
}

void CRankinglistRankContent::onClickItemViewCallBack(CItemView* cell)
{
    if (cell == nullptr) {
        return;
    }
    // The type checked here is the one setInfo copied from the record onto the portrait.
    if (cell->getType() == kNpcRow) {
        TSToast::showToast(kNpcToast, kNpcToastSeconds, ccc3(255, 255, 255));
        return;
    }
    // The profile reads the id through the pointer while it is built; the row outlives that.
    m_profileId = cell->getId();
    CScenseManager::getInstance()->pushUIById(CCB_ID_ARENA_VIEW_EQUIPMENT_POP_UP, &m_profileId, nullptr);
}

SEL_MenuHandler CRankinglistRankContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                        const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CRankinglistRankContent::onResolveCCBCCControlSelector(CCObject* /*pTarget*/,
                                                                            const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CRankinglistRankContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                        CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CRankinglistRankContent";
    const char* n = pMemberVariableName;
    // Each name binds one member; the chain stops at the first match, and a name that matches none
    // returns false.
    return bindLayoutMember(page, "playerIcon", n, pNode, m_pPlayerIcon) ||
           bindLayoutMember(page, "level", n, pNode, m_pLevel) || bindLayoutMember(page, "name", n, pNode, m_pName) ||
           bindLayoutMember(page, "rank", n, pNode, m_pRank) ||
           bindLayoutMember(page, "honorValue", n, pNode, m_pHonorValue) ||
           bindLayoutMember(page, "power", n, pNode, m_pPower) || bindLayoutMember(page, "medal", n, pNode, m_pMedal) ||
           bindLayoutMember(page, "fightNode", n, pNode, m_pFightNode) ||
           bindLayoutMember(page, "honorNode", n, pNode, m_pHonorNode);
}

void CRankinglistRankContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
