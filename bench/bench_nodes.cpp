// The node tree and the actions per frame. Targets: an unchanged tree visits at least three times
// faster than one in which every node moved; a moved 5000-node visit plus the step of 5000 actions
// stays under 2 ms, leaving the rest of a 16.7 ms frame to drawing.
#include "CCDirector.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCAutoreleasePool.h"
#include "kazmath/GL/matrix.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kTreeNodes = 5000;
constexpr int kFanOut[] = {10, 10, 10, 10};

class Counter : public CCObject {
public:
    void hit() { ++m_calls; }

private:
    long m_calls = 0;
};

// Four levels below the root with a fan-out of ten, cut at kTreeNodes nodes.
struct Tree {
    CCNode* root = nullptr;
    std::vector<CCNode*> nodes;

    // Built depth first, as the layout reader builds a page.
    Tree()
    {
        root = new CCNode();
        nodes.push_back(root);
        grow(root, 0);
        root->onEnter();
        root->visit();
    }

    void grow(CCNode* parent, size_t depth)
    {
        if (depth == sizeof(kFanOut) / sizeof(kFanOut[0])) {
            return;
        }
        for (int i = 0; i < kFanOut[depth] && static_cast<int>(nodes.size()) < kTreeNodes; ++i) {
            auto* child = new CCNode();
            child->setContentSize(CCSize(32, 32));
            child->setAnchorPoint(CCPoint(0.5f, 0.5f));
            child->setPosition(static_cast<float>(i * 8), static_cast<float>(i * 4));
            parent->addChild(child, i % 3 - 1);
            child->release();
            nodes.push_back(child);
            grow(child, depth + 1);
        }
    }

    ~Tree()
    {
        root->onExit();
        root->cleanup();
        root->release();
    }

    void moveAll(int frame)
    {
        const float shift = static_cast<float>(frame & 7);
        for (CCNode* n : nodes) {
            n->setPosition(n->getPositionX() + 1.0f - shift * 0.25f, n->getPositionY());
            n->setRotation(shift * 5.0f);
        }
    }
};

void BM_VisitMoved(benchmark::State& state)
{
    Tree tree;
    int frame = 0;
    for (auto _ : state) {
        tree.moveAll(++frame);
        tree.root->visit();
    }
    state.counters["nodes"] = static_cast<double>(tree.nodes.size());
}

void BM_VisitUnchanged(benchmark::State& state)
{
    Tree tree;
    for (auto _ : state) {
        tree.root->visit();
    }
    state.counters["nodes"] = static_cast<double>(tree.nodes.size());
}

// 1000 children with random z-orders, then the sort that the next visit does.
void BM_AddChildrenAndSort(benchmark::State& state)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> zOrder(-100, 100);
    std::vector<CCNode*> children;
    for (int i = 0; i < 1000; ++i) {
        children.push_back(new CCNode());
    }
    for (auto _ : state) {
        CCNode* parent = new CCNode();
        for (CCNode* child : children) {
            parent->addChild(child, zOrder(random));
        }
        parent->sortAllChildren();
        state.PauseTiming();
        parent->removeAllChildrenWithCleanup(false);
        parent->release();
        state.ResumeTiming();
    }
    for (CCNode* child : children) {
        child->release();
    }
}

// One step of the action manager with 5000 running actions: half sequences of a delay and a
// call, half repeats of a delay.
void BM_ActionStep(benchmark::State& state)
{
    CCActionManager* manager = CCDirector::sharedDirector()->getActionManager();
    auto* counter = new Counter();
    std::vector<CCNode*> targets;
    for (int i = 0; i < 5000; ++i) {
        auto* node = new CCNode();
        node->onEnter();
        CCAction* action = nullptr;
        if (i % 2 == 0) {
            action = CCSequence::create(CCDelayTime::create(1.0e6f),
                                        CCCallFunc::create(counter, callfunc_selector(Counter::hit)), nullptr);
        } else {
            action = CCRepeat::create(CCDelayTime::create(0.5f), 1000000);
        }
        node->runAction(action);
        targets.push_back(node);
    }
    CCPoolManager::sharedPoolManager()->pop();

    for (auto _ : state) {
        manager->update(kFrame);
    }

    for (CCNode* node : targets) {
        node->cleanup();
        node->onExit();
        node->release();
    }
    counter->release();
}

} // namespace

BENCHMARK(BM_VisitMoved)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VisitUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddChildrenAndSort)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActionStep)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
