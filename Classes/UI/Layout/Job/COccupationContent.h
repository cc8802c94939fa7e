#ifndef CLASSES_UI_LAYOUT_JOB_COCCUPATIONCONTENT_H
#define CLASSES_UI_LAYOUT_JOB_COCCUPATIONCONTENT_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <map>
#include <string>

namespace engine {
namespace extension {
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// Hears the job tree: taps on a job and where the focused job sits.
class COccupationContentDelegate {
public:
    virtual ~COccupationContentDelegate() = default;
    // `surplus` is the count the tree was last given; `lit` whether the job's node is lit.
    virtual void onContentCallBack(int /*job*/, int /*surplus*/, bool /*lit*/) {}
    // The position (in the tree's space) of the node just marked; (0, 0) for no node.
    virtual void jobPointPosition(engine::CCPoint& position) = 0;
};

// The tree of the 22 jobs inside the job page's scroll list, page 90 ("OccupationContent"): one
// node per job tagged with its id, lit when learnt or learnable next, the points under it, the
// animated marker on the job the page shows. It keeps no rules about adding points: taps go to
// the listener. The node never claims a touch; the job buttons take theirs. Main thread only.
class COccupationContent : public engine::CCLayer,
                           public engine::extension::CCBSelectorResolver,
                           public engine::extension::CCBMemberVariableAssigner,
                           public engine::extension::CCNodeLoaderListener {
public:
    static constexpr int kTouchPriority = -2;
    static constexpr int kLitTag = 2;
    static constexpr int kUnlitTag = 4;
    static constexpr int kLabelTag = 6;
    static constexpr int kMarkerHolderTag = 7;
    static constexpr int kMarkerTag = 10086;
    static constexpr int kFirstHighJob = 11;
    static constexpr int kMiddleMaxPoint = 10;
    static constexpr const char* kMarkerLayout = "ui-zhiye";

    static COccupationContent* create();
    ~COccupationContent() override;

    void setCallback(COccupationContentDelegate* callback) { m_callback = callback; }
    // Keeps both (the map by copy), resets every node, then lights and labels from the copy.
    void setSkillDropByID(int surplus, std::map<int, int>& jobPoints);
    // Job 1 lit, every other unlit; "0/10" under jobs 1 to 10, "0" from 11.
    void resetSkillDrop();
    // Moves the marker to `job` and reports its node's position.
    void _jobAction(int job);
    void _dropBright(engine::CCNode* node, bool lit);

    // The number of job buttons among the grandchildren, counted once at load.
    int skillDropCount() const { return m_count; }
    // The node of `job`, or null outside 1 to the count.
    engine::CCNode* jobNode(int job);
    bool isLit(int job);
    std::string labelOf(int job);
    bool hasMarker(int job);
    int getSurplus() const { return m_surplus; }

    void onSkillClicked(engine::CCObject* sender, unsigned int event);

    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void registerWithTouchDispatcher() override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

private:
    template <typename T>
    friend T* createLayoutNode();
    COccupationContent() = default;

    void _skillListView(const std::map<int, int>& jobPoints);
    void _light(int job, bool lit);
    void _clear(int job);
    void _label(int job, int points, int maxPoint);

    COccupationContentDelegate* m_callback = nullptr; // not owned: the page that holds the tree
    std::map<int, int> m_jobPoints;
    int m_surplus = 0;
    int m_count = 0;
    engine::extension::CCScale9Sprite* m_favourableView = nullptr; // retained
};

#endif
