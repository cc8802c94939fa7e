#ifndef CLASSES_UI_LAYOUT_EQUIPMENT_CITEMVIEW_H
#define CLASSES_UI_LAYOUT_EQUIPMENT_CITEMVIEW_H

#include "CCBFactory.h"

#include "Common/ResCommonFunc.h"

#include "Equip.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cstdint>
#include <vector>

namespace engine {
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

class CItemView;

// Told when a tap is released inside an icon cell's frame. Not owned by the cell: the page that
// sets it outlives its cells.
class CItemViewDelegate {
public:
    virtual void onClickItemViewCallBack(CItemView* cell) = 0;

protected:
    ~CItemViewDelegate() = default;
};

// The square icon cell of one equipment piece, prop, gem, reward or skill, page 121 ("ItemView"):
// the quality frame (also the tap target), the icon, name, strengthen level, count, gem sockets,
// the artifact and suit glows and the gray "locked" state. Layouts of other pages may lack any
// member: a setter whose member is missing does nothing. The cell keeps only what callers store
// on it. Main thread only.
class CItemView : public engine::CCLayer,
                  public engine::extension::CCBSelectorResolver,
                  public engine::extension::CCBMemberVariableAssigner,
                  public engine::extension::CCNodeLoaderListener,
                  public CCCBDelegate {
public:
    // Child tags inside the cell.
    static constexpr int kGlowTag = 10086;
    static constexpr int kGemImageTag = 1;
    static constexpr int kFirstQualityFrame = 36;
    static constexpr int kEmptySocketIcon = 28;
    static constexpr const char* kGodlyLayout = "ui-12345";
    static constexpr const char* kSuitLayout = "ui-taozhuangtexiao";

    static CItemView* create();
    ~CItemView() override;

    void onEnter() override;
    void onExit() override;

    // Quality 1 (white) to 5 (orange): the frame's normal and highlighted backgrounds.
    void setBorder(int quality);
    // An image file by its plain relative name; a refused or unreadable name hides the icon.
    void setFrame(const char* file);
    void setName(const char* text);
    void setNameView(bool visible);
    void setNameColor(engine::ccColor3B colour);
    void setNameFontSize(float size);
    void setSuitName(const char* text);
    void setLevelView(bool visible);
    void setStrengthLevel(int level);
    void setCountView(bool visible);
    void setItemCount(int count);
    // One socket per entry, laid out by list index: closed (< 0) empty, open (0) the empty
    // image, a gem (> 0) its colour over the empty image.
    void setGemStone(const google::protobuf::RepeatedPtrField<GemInfo>& gems);
    // Socket `pos` (1-based) after a change: 0 takes the gem off (or opens it), > 0 shows that gem.
    void setGemByPos(int pos, int gemItemId);
    void setGodlyAction();
    void setGodlyActionStop();
    // The glow and timeline "suit%d" of the suit row; an unknown suit only removes the old glow.
    void setSuitAction(int suitId);
    void setSuitActionStop();
    void setSkillGray(bool gray);
    // The frame button's priority (the cell's own layer takes no touches).
    void setTouchPriority(int priority) override;

    // The scroll or table view that holds the cell, so that a drag of it is no tap. Not owned.
    void setTouchEventOwner(engine::CCObject* owner) { m_pTouchEventOwner = owner; }
    void setDelegate(CItemViewDelegate* delegate) { m_pDelegate = delegate; }
    void setId(long long id) { m_id = id; }
    long long getId() const { return m_id; }
    void setBaseId(int baseId) { m_baseId = baseId; }
    int getBaseId() const { return m_baseId; }
    void setType(int type) { m_type = type; }
    int getType() const { return m_type; }
    // The job skill grid keeps the skill's base id here.
    void setSkillIndex(int index) { m_skillIndex = index; }
    int getSkillIndex() const { return m_skillIndex; }
    void setEquipIsGod(std::vector<REWARD_INFOR_D>& pairs) { m_godPairs = pairs; }
    std::vector<REWARD_INFOR_D>& getEquipIsGod() { return m_godPairs; }

    engine::CCSize getFullSize() const;
    // Where the frame sits relative to the full area: callers line the frame up with it.
    engine::CCPoint getFullSizeOffsetPos();

    void _onClickListener(engine::CCObject* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    engine::SEL_CallFuncN onResolveCCBCCCallFuncSelector(engine::CCObject* pTarget, const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    bool onAssignCCBCustomProperty(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::extension::CCBValue* pCCBValue) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests and callers read.
    engine::CCNode* getFullArea() const { return m_pFullArea; }
    engine::extension::CCControlButton* getBorder() const { return m_pBorder; }
    engine::CCSprite* getFrame() const { return m_pFrame; }
    engine::CCLabelTTF* getNameLabel() const { return m_pName; }
    engine::CCLabelTTF* getLevelLabel() const { return m_plevel; }
    engine::CCLabelTTF* getCountLabel() const { return m_pcount; }
    engine::CCLabelTTF* getStudyLabel() const { return m_pStudy; }
    engine::CCLabelTTF* getSuitNameLabel() const { return m_pSuitName; }
    engine::extension::CCScale9Sprite* getGray() const { return m_gray; }
    engine::extension::CCScale9Sprite* getSkillGrayOverlay() const { return m_skillgray; }
    engine::CCNode* getSuitNode() const { return m_pSuitNode; }
    engine::CCNode* getGodlyNode() const { return m_pGodly; }
    engine::CCNode* getGemNode() const { return m_pGemNode; }

private:
    CItemView() = default;
    template <typename T>
    friend T* createLayoutNode();

    // A sprite of the gem's colour ("icon_%d.png" of childType + 28), or null for an id the item
    // table lacks.
    static engine::CCSprite* _gemImage(int gemItemId);

    engine::CCObject* m_pTouchEventOwner = nullptr;
    CItemViewDelegate* m_pDelegate = nullptr;
    long long m_id = 0;
    int m_baseId = 0;
    int m_type = 0;
    int m_skillIndex = 0;
    std::vector<REWARD_INFOR_D> m_godPairs;

    // Layout members, each retained.
    engine::CCNode* m_pFullArea = nullptr;
    engine::extension::CCControlButton* m_pBorder = nullptr;
    engine::CCSprite* m_pFrame = nullptr;
    engine::CCLabelTTF* m_pName = nullptr;
    engine::CCLabelTTF* m_plevel = nullptr;
    engine::CCLabelTTF* m_pcount = nullptr;
    engine::CCLabelTTF* m_pStudy = nullptr;
    engine::CCLabelTTF* m_pSuitName = nullptr;
    engine::extension::CCScale9Sprite* m_gray = nullptr;
    engine::extension::CCScale9Sprite* m_skillgray = nullptr;
    engine::CCNode* m_pSuitNode = nullptr;
    engine::CCNode* m_pGodly = nullptr;
    engine::CCNode* m_pGemNode = nullptr;
};

#endif
