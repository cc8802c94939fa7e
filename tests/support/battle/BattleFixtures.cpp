/*
 * Helpers for battle replay tests. They read battle records from protobuf text, re-serialise them
 * as one push body, read text lines, strip markup, point the engine's file utilities, dynamic
 * fonts and rule tables at a client folder, and describe fighters as text. RecordingBattleLayer
 * serves as the battle controller's delegate: it logs each callback into events and places the
 * fighters that join. Once it has a source, its update steps a three-phase cycle (idle, pushed,
 * playing): it pulls a record, pushes it, hands over the fighters one frame later, and waits for
 * onBattleCompleted before it asks the source for the next record.
 */
#include "BattleFixtures.h"

#include "AppDelegate.h"
#include "Battle/BattleObject.h"
#include "Battle/BattleObjectManager.h"
#include "Battle/CBattleHitNumber.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"

#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "RichControls/CCHTMLLabel.h"
#include "dfont/dfont_manager.h"
#include "label_nodes/CCLabelBMFont.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "sprite_nodes/CCSprite.h"

#include <google/protobuf/text_format.h>

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace engine;
using namespace engine::extension;

namespace testsupport {

bool loadBattleRecords(const std::string& path, std::vector<BattleInfo>& records, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    OPBattleInfoSync sync;
    google::protobuf::TextFormat::Parser parser;
    // Partial parsing lets a record with missing required fields load instead of failing the whole
    // file.
    parser.AllowPartialMessage(true);
    if (!parser.ParseFromString(text.str(), &sync)) {
        error = "not a battle push in text format: " + path;
        return false;
    }
    records.assign(sync.battleinfo().begin(), sync.battleinfo().end());
    return true;
}

std::string battlePushBody(const std::vector<BattleInfo>& records)
{
    OPBattleInfoSync sync;
    for (const BattleInfo& record : records) {
        *sync.add_battleinfo() = record;
    }
    // The partial serialiser skips the required-field check, so records loaded partially still
    // produce a body.
    return sync.SerializePartialAsString();
}

std::vector<std::string> readTextLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Drops the carriage return of CRLF files, so lines compare the same on every platform.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// Drops every character from a '<' up to the next '>'. For example, "<font color=red>Hit</font> 5"
// becomes "Hit 5". Entities are left as written.
std::string plainText(const std::string& markup)
{
    std::string text;
    bool inTag = false;
    for (char c : markup) {
        if (c == '<') {
            inTag = true;
        } else if (c == '>') {
            inTag = false;
        } else if (!inTag) {
            text += c;
        }
    }
    return text;
}

void useClientResources(const std::string& clientRoot)
{
    const std::string root = clientRoot.back() == '/' ? clientRoot : clientRoot + "/";
    CCFileUtilsLinux::setResourceRoot(root);
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    std::vector<std::string> paths;
    for (const std::string& folder : AppDelegate::searchFolders()) {
        paths.push_back(folder);
    }
    // The empty entry comes last, so the root itself is searched after the client's folders.
    paths.emplace_back("");
    files->setSearchPaths(paths);
    const std::string font = files->fullPathForFilename(AppDelegate::kFontFile);
    dfont::FontFactory* fonts = dfont::FontFactory::instance();
    // Even sizes from 18 to 50 give 17 fonts, "Font_18" to "Font_50"; every one is built from the
    // single font file resolved above.
    for (int size = 18; size <= 50; size += 2) {
        const std::string alias = FormatString("Font_%d", size);
        fonts->create_font(alias.c_str(), font.c_str(), 0xFFFFFFFF, size, dfont::FONT_STYLE_NORMAL, 1.0f, 0xFF000000, 0,
                           static_cast<int>(dfont_default_ppi));
    }
    CResourceControl::getInstance()->loadResource();
}

float barFraction(CBattleObject* fighter)
{
    CCScale9Sprite* bar = fighter->hpBar();
    // -1 means there is no bar, or the bar is not in the scene tree; a detached bar has no frame
    // to measure against.
    if (bar == nullptr || bar->getParent() == nullptr) {
        return -1.0f;
    }
    if (!bar->isVisible()) {
        return 0.0f;
    }
    // Lit fraction is the bar's preferred width over its parent's content width; for example, 45
    // over 90 gives 0.5.
    return bar->getPreferredSize().width / bar->getParent()->getContentSize().width;
}

std::string describeFighter(CBattleObject* fighter)
{
    std::string buffs;
    for (const _BuffInfo& buff : fighter->buffs()) {
        buffs += (buffs.empty() ? "" : ",") + buff.name;
    }
    // Counted as dead or escaped only when the marker exists and is visible.
    const bool dead = fighter->deadMarker() != nullptr && fighter->deadMarker()->isVisible();
    const bool escaped = fighter->escapeMarker() != nullptr && fighter->escapeMarker()->isVisible();
    return FormatString("pos=%d hp=%d/%d state=%d dead=%d escape=%d buffs=%s", fighter->getPos(), fighter->getHp(),
                        fighter->getMaxHp(), static_cast<int>(fighter->getState()), dead ? 1 : 0, escaped ? 1 : 0,
                        buffs.c_str());
}

std::string describeHit(CBattleObject* fighter)
{
    CBattleHitNumber* number = fighter->hitNumber();
    // Empty text when the fighter has no hit number or the number has no label.
    const char* text = number != nullptr && number->label() != nullptr ? number->label()->getString() : "";
    return FormatString("pos=%d number=%s visible=%d bar=%.2f", fighter->getPos(), text,
                        number != nullptr && number->isVisible() ? 1 : 0, static_cast<double>(barFraction(fighter)));
}

RecordingBattleLayer* RecordingBattleLayer::create()
{
    // Usual create pattern: a failed init deletes the layer and returns null; a successful one is
    // handed to the autorelease pool.
    auto* layer = new RecordingBattleLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool RecordingBattleLayer::init()
{
    if (!CCLayer::init()) {
        return false;
    }
    m_pLine = CCHTMLLabel::createWithString("", CCSize(600, 0), "Font_24");
    if (m_pLine != nullptr) {
        m_pLine->setAnchorPoint(CCPoint(0, 0));
        m_pLine->setPosition(CCPoint(20, 40));
        addChild(m_pLine, 1);
    }
    return true;
}

RecordingBattleLayer::~RecordingBattleLayer()
{
    // Removes whatever the controller and the fighter manager still hold for this delegate, so
    // neither calls back into a destroyed layer.
    if (CBattleControl* control = CBattleControl::getInstance()) {
        control->removeBattleInfo(this);
    }
    CBattleObjectManager::getInstance()->clear(this);
}

void RecordingBattleLayer::onReceviceNewJoinBattleObj(CBattleObject* fighter, int index, int count)
{
    events.push_back(FormatString("join %d/%d pos=%d", index, count, fighter->getPos()));
    const int pos = fighter->getPos();
    // Even positions go left (x 60) and odd ones right (x 400), two per row, 210 apart from y 700.
    // For example, pos 3 gives (400, 490).
    fighter->setPosition(CCPoint(pos % 2 == 0 ? 60.0f : 400.0f, 700.0f - 210.0f * static_cast<float>(pos / 2)));
    // Added only if the fighter has no parent yet, since a fighter may already sit in a tree.
    if (fighter->getParent() == nullptr) {
        addChild(fighter);
    }
    m_fighters.push_back(fighter);
}

void RecordingBattleLayer::onBattleCompleted()
{
    events.emplace_back("completed");
    ++completions;
    // Only a completion during play returns to idle; completions in other phases are still
    // recorded but leave the phase as it is.
    if (m_phase == Phase::kPlaying) {
        m_phase = Phase::kIdle;
    }
    if (onCompleted) {
        onCompleted();
    }
}

void RecordingBattleLayer::onPushBattleLog(std::string html)
{
    events.push_back("line " + html);
    lines.push_back(html);
    if (m_pLine != nullptr) {
        m_pLine->setString(html.c_str());
    }
    if (onLine) {
        onLine(html);
    }
}

void RecordingBattleLayer::setSource(std::function<bool(BattleInfo&)> source)
{
    m_source = std::move(source);
    // Starts per-frame update calls, which drive the record cycle.
    scheduleUpdate();
}

void RecordingBattleLayer::update(float /*dt*/)
{
    CBattleControl* control = CBattleControl::getInstance();
    if (m_phase == Phase::kIdle) {
        BattleInfo next;
        // The source is asked only while idle; when it answers false the layer stays idle and asks
        // again next frame.
        if (m_source && m_source(next)) {
            for (CBattleObject* fighter : m_fighters) {
                // The previous battle's fighters leave the layer before the next record is pushed.
                fighter->removeFromParentAndCleanup(true);
            }
            m_fighters.clear();
            control->pushBattleInfo(this, next);
            m_phase = Phase::kPushed;
        }
    } else if (m_phase == Phase::kPushed) {
        // A frame later, as the battle page does: the fighters crossed a pool drain.
        CBattleObjectManager::getInstance()->applyBattleObj(this);
        // Order kept: fighters are applied first, then the enemy lines, then the action starts.
        control->applyEnemyLogInfo(this);
        control->startDoAction(this);
        m_phase = Phase::kPlaying;
    }
}

std::vector<CBattleObject*> RecordingBattleLayer::fighters() const
{
    return m_fighters;
}

} // namespace testsupport
