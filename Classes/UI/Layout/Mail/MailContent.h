#ifndef CLASSES_UI_LAYOUT_MAIL_MAILCONTENT_H
#define CLASSES_UI_LAYOUT_MAIL_MAILCONTENT_H

#include "TextOverLapped.h"

#include "Email.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>
#include <vector>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCHTMLLabel;
} // namespace extension
} // namespace engine

// What a mail row knows of the popup that filled it.
class CMailContent_Callback {
public:
    virtual ~CMailContent_Callback() = default;
    virtual void onRecharge() {}
};

// The row's rich text: the mail's own text (server markup, inserted as it stands) in white, then,
// when the mail carries a reward string (even an empty one), a header line and one red element per
// reward entry, every entry but the first after one space.
std::string mailMarkup(const MailInfo& mail);

// The floating lines of a claimed reward string, one per entry (empty texts included), green
// unless an item or a piece names its own colour.
std::vector<TEXT_OL_INFOR> mailRewardLines(const std::string& reward);

// One mail, page 14 ("MailContent"): its rich text and the per-type node (tagged type + 2) with the
// buttons to look at it, claim its rewards or delete it. Main thread only.
class CMailContent : public engine::CCLayer,
                     public engine::extension::CCBSelectorResolver,
                     public engine::extension::CCBMemberVariableAssigner,
                     public engine::extension::CCNodeLoaderListener {
public:
    static constexpr int kRewardRequest = 100003;
    static constexpr int kDeleteRequest = 100005;
    static constexpr int kShowRequest = 100007;
    static constexpr int kBattleRecordRequest = 100011;
    static constexpr int kBattleReportType = 1;
    static constexpr int kControlPriority = -230;

    static CMailContent* create();
    ~CMailContent() override;

    void onEnter() override;

    void setInfor(const MailInfo& mail, CMailContent_Callback* callback);

    void onSee(engine::CCObject* sender, unsigned int event);
    void onPrize(engine::CCObject* sender, unsigned int event);
    void onDelet(engine::CCObject* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    const MailInfo& getMail() const { return m_mail; }
    engine::extension::CCHTMLLabel* getRichLabel() const { return m_pRichLabel; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CMailContent() = default;

    void _fillContent();

    engine::CCLabelTTF* m_pccbPosContent = nullptr;
    CMailContent_Callback* m_pCallback = nullptr;
    MailInfo m_mail;
    engine::extension::CCHTMLLabel* m_pRichLabel = nullptr;
};

#endif
