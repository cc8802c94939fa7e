#ifndef CLASSES_UI_LAYOUT_CITYWAR_GUILDWARMAP_H
#define CLASSES_UI_LAYOUT_CITYWAR_GUILDWARMAP_H

#include "CCBFactory.h"
#include "CityWar/GuildWarCityView.h"
#include "HostHandle.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

class CGuildWarMapDelegate;

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// The map hears which city was tapped.
class CGuildWarMapContentDelegate {
public:
    virtual ~CGuildWarMapContentDelegate() = default;
    virtual void onClickCity(int cityId) = 0;
};

// The map inside the city war panel's scroll view, page 73 ("GuildWarMapContent"): the ten city
// nodes "city1" to "city10" (tag = city id) with the name (child 2), an ordinary member's reward
// count (child 3) and its picture (child 4) from "CityConfig.txt"; a city without a row stays
// hidden. While it is on screen the main frame's bottom banner takes its touches before the
// panel that swallows every other touch (CGuildWarMap::kTouchPriority).
class CGuildWarMapContent : public engine::CCLayer,
                            public engine::extension::CCBSelectorResolver,
                            public engine::extension::CCBMemberVariableAssigner,
                            public engine::extension::CCNodeLoaderListener {
public:
    static constexpr int kCities = 10;
    static constexpr int kNameTag = 2;
    static constexpr int kCountTag = 3;
    static constexpr int kIconTag = 4;
    // The reward an ordinary member gets: the third of the city's list.
    static constexpr size_t kMemberReward = 2;
    static constexpr int kBannerPriority = -130;

    static CGuildWarMapContent* create();
    ~CGuildWarMapContent() override;

    void onEnter() override;
    void onExit() override;

    void setContent(CGuildWarMapContentDelegate* delegate) { m_pDelegate = delegate; }
    void _onClickCity(engine::CCObject* sender, unsigned int event);

    // A reward count as the map writes it: "x%dw" from ten thousand up, else "x%d".
    static std::string rewardCountText(int count);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // The node of city ID (1 to 10), or null.
    engine::CCNode* cityNode(int cityId) const;

private:
    template <typename T>
    friend T* createLayoutNode();
    CGuildWarMapContent() = default;

    void _initCity();
    static void _setBannerPriority(int priority);

    engine::CCNode* m_pccbNodeCity[kCities] = {};
    CGuildWarMapContentDelegate* m_pDelegate = nullptr;
};

// The city war panel, page 72 ("GuildWarMap"), added inside the guild page with the page's
// CGuildWarMapDelegate as its data: the scrolling map of cities, each opening its city view
// (page 77) unless the tap ended a drag; the applied city's name and button; the help, the
// line-up (page 74) and the close, which tells the guild page first. Sends nothing itself.
class CGuildWarMap : public engine::CCLayer,
                     public engine::extension::CCBSelectorResolver,
                     public engine::extension::CCBMemberVariableAssigner,
                     public engine::extension::CCNodeLoaderListener,
                     public engine::extension::CCScrollViewDelegate,
                     public CCCBDelegate,
                     public CGuildWarMapContentDelegate,
                     public CGuildWarCityViewDelegate {
public:
    static constexpr int kButtonPriority = -229;
    // The panel covers the guild page, whose buttons must not see a touch through it: it takes
    // every touch inside its box after its scroll view, its cities and the bottom banner (-130),
    // which lies over it and claims only its bar. The scroll view sees a touch before the city
    // under it, so a drag may begin on a city.
    static constexpr int kScrollPriority = -131;
    static constexpr int kCityPriority = -130;
    static constexpr int kTouchPriority = -129;
    static constexpr int kHelpTopic = 18;

    static CGuildWarMap* create();
    ~CGuildWarMap() override;

    void onEnter() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void importData(void* data) override;

    void onClickCity(int cityId) override;
    void applyForCityInGuildWar() override;

    void _onClickHelp(engine::CCObject* sender, unsigned int event);
    void _onClickClose(engine::CCObject* sender, unsigned int event);
    void _onClickDetail(engine::CCObject* sender, unsigned int event);
    void _onClickCity(engine::CCObject* sender, unsigned int event);

    void scrollViewDidScroll(engine::extension::CCScrollView* view) override;
    void scrollViewDidZoom(engine::extension::CCScrollView* view) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    CGuildWarMapContent* getMapNode() const { return m_pMapNode; }
    engine::extension::CCScrollView* getScrollView() const { return m_pccbMapContent; }
    engine::CCNode* getAppliedNode() const { return m_pccbNodeCityApplyed; }
    engine::CCLabelTTF* getAppliedLabel() const { return m_pccbLabelApplyedName; }
    bool isDragging() const { return m_bDragging; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CGuildWarMap() = default;

    void _setApplyForCityInfor();
    void _openCity(int cityId);

    engine::extension::CCControlButton* m_pccbBtnDetail = nullptr;
    engine::extension::CCControlButton* m_pccbBtnHelp = nullptr;
    engine::extension::CCControlButton* m_pccbBtnSmallClose = nullptr;
    engine::CCNode* m_pccbNodeMap = nullptr;
    engine::CCNode* m_pccbNodeMemberMsg = nullptr;
    engine::CCNode* m_pccbNodeCityApplyed = nullptr;
    engine::extension::CCScrollView* m_pccbMapContent = nullptr;
    engine::CCLabelTTF* m_pccbLabelApplyedName = nullptr;
    CGuildWarMapContent* m_pMapNode = nullptr; // a child of the scroll view
    CGuildWarMapDelegate* m_pDelegate = nullptr;
    bool m_bDragging = false;
    // The city views opened from here report a sign-up through this.
    CHostAnchor<CGuildWarCityViewDelegate> m_cityViewHost{this};
};

#endif
