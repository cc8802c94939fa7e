#include "Recharge/RechargeControl.h"

#include "SceneManager.h"
#include "TSToast.h"

#include "Common/CommonFunc.h"
#include "Common/Encrypt/md5.h"
#include "Common/GameRuntimeInfor.h"
#include "Common/ResProduct.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "Pay.pb.h"
#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "CCScheduler.h"
#include "platform/CCCommon.h"
#include "platform/CCTime.h"

#include <algorithm>
#include <utility>

using namespace engine;
using CRechargeControlSpace::_PayInfo;

namespace {

CRechargeControl* s_pInstance = nullptr;
CRechargeControl::Checkpoint s_checkpoint;
// Two orders made in one millisecond would share their id.
long long s_lastOrderMillis = 0;

const int kReplies[] = {CRechargeControl::kCreateReply, CRechargeControl::kVerifyReply};

const float kToastSeconds = 2.0f;
const ccColor3B kToastColour = {255, 255, 255};

void checkpoint(const char* mark)
{
    if (s_checkpoint) {
        s_checkpoint(mark);
    }
}

CCScheduler* scheduler()
{
    return CCDirector::sharedDirector()->getScheduler();
}

const PRODUCTINFOR* productOf(long long productId)
{
    CResourceControl* tables = CResourceControl::getInstance();
    if (!tables->isLoaded() || productId < INT32_MIN || productId > INT32_MAX) {
        return nullptr;
    }
    return tables->getResProduct()->getInfoFromProductId(static_cast<int>(productId));
}

void toast(const char* text)
{
    TSToast::showToast(text, kToastSeconds, kToastColour);
}

// Answers of the server that close an order; 4 does not: the server has not decided yet.
bool isFinalResult(int result)
{
    return result == 1 || result == 2 || result == 3 || result == 5;
}

// An order id is the millisecond it was made (13 digits from 2001 to 2286) followed by the id of
// the player it was made for.
bool isOrderOfPlayer(const std::string& appOrderId, long long playerId)
{
    const size_t kMillisDigits = 13;
    const std::string player = std::to_string(playerId);
    if (playerId <= 0 || appOrderId.size() != kMillisDigits + player.size() ||
        appOrderId.compare(kMillisDigits, std::string::npos, player) != 0) {
        return false;
    }
    return std::all_of(appOrderId.begin(), appOrderId.begin() + kMillisDigits,
                       [](char c) { return c >= '0' && c <= '9'; });
}

bool holds(const std::deque<_PayInfo>& orders, const std::string& appOrderId)
{
    return std::any_of(orders.begin(), orders.end(),
                       [&](const _PayInfo& order) { return order.appOrderId == appOrderId; });
}

template <typename T>
void remember(std::deque<T>& kept, T value, size_t bound = CRechargeControl::kMaxRemembered)
{
    if (kept.size() >= bound) {
        kept.pop_front();
    }
    kept.push_back(std::move(value));
}

bool isCredited(int result)
{
    return result == 1 || result == 3;
}

} // namespace

CRechargeControl* CRechargeControl::getInstance()
{
    if (s_pInstance == nullptr) {
        // The singleton's own reference; purgeSharedRechargeControl gives it back.
        s_pInstance = new CRechargeControl();
        s_pInstance->init();
        s_pInstance->verifyUnfinishedPay();
    }
    return s_pInstance;
}

CRechargeControl* CRechargeControl::existingInstance()
{
    return s_pInstance;
}

void CRechargeControl::purgeSharedRechargeControl()
{
    CRechargeControl* control = s_pInstance;
    if (control == nullptr) {
        return;
    }
    s_pInstance = nullptr;
    // A running timer would keep the old instance alive past a successor's creation.
    scheduler()->unscheduleSelector(schedule_selector(CRechargeControl::verifyPayUpdate), control);
    scheduler()->unscheduleSelector(schedule_selector(CRechargeControl::updateVerifyUnfinishedPay), control);
    CPaymentControl::getInstance()->removeDelegate(control);
    control->release();
    CPayOrderTable::close();
}

void CRechargeControl::setCheckpoint(Checkpoint checkpoint)
{
    s_checkpoint = std::move(checkpoint);
}

CRechargeControl::CRechargeControl()
{
    CNetworkCenter* network = CNetworkCenter::getInstance();
    for (int reply : kReplies) {
        network->registerDataDelegate(reply, this);
    }
    m_askedLink = network->getLinkGeneration();
    CNotificationCenter::getInstance()->registerNotification(NOTIFY_ENTER_GAME, this);
}

CRechargeControl::~CRechargeControl()
{
    m_pendingOrders.clear();
    CNotificationCenter::getInstance()->unregisterNotification(NOTIFY_ENTER_GAME, this);
    // Only while still ours: a successor may have taken the ids.
    CNetworkCenter* network = CNetworkCenter::getInstance();
    for (int reply : kReplies) {
        network->unregisterDataDelegate(reply, this);
    }
}

// ---- listeners ----

void CRechargeControl::registerDelegate(CRechargeControlDelegate* delegate)
{
    if (delegate != nullptr && !isExistRechargeDelegate(delegate)) {
        _pushRechargeControlDelegate(delegate);
    }
}

void CRechargeControl::unregisterDelegate(CRechargeControlDelegate* delegate)
{
    if (delegate != nullptr) {
        _removeRechargeControlDelegate(delegate);
    }
}

bool CRechargeControl::isExistRechargeDelegate(CRechargeControlDelegate* delegate) const
{
    return std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
}

void CRechargeControl::_pushRechargeControlDelegate(CRechargeControlDelegate* delegate)
{
    m_delegates.push_back(delegate);
}

void CRechargeControl::_removeRechargeControlDelegate(CRechargeControlDelegate* delegate)
{
    m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), delegate), m_delegates.end());
}

void CRechargeControl::_notifyRechargeControlDelegate(const std::string& body)
{
    // A copy: a listener may leave (or another join) from inside its call.
    const std::vector<CRechargeControlDelegate*> listeners = m_delegates;
    for (CRechargeControlDelegate* listener : listeners) {
        if (isExistRechargeDelegate(listener)) {
            listener->processPayResult(body);
        }
    }
}

// ---- a purchase ----

std::string CRechargeControl::_generateAppOrderId()
{
    cc_timeval now{};
    CCTime::getTimeOfDay(&now, nullptr);
    long long millis = static_cast<long long>(now.tv_sec) * 1000 + now.tv_usec / 1000;
    millis = std::max(millis, s_lastOrderMillis + 1);
    s_lastOrderMillis = millis;
    const long long playerId = CDataCenter::getInstance()->getPlayerDataCenter()->getPlayerId();
    return FormatString("%lld%lld", millis, playerId);
}

void CRechargeControl::showCreatePay(int productId)
{
    m_nProductId = productId;
    const PRODUCTINFOR* product = productOf(productId);
    if (product == nullptr) {
        CCLog("recharge: no product %d", productId);
        return;
    }
    CMessageBox* box =
        CMessageBox::createMessageBox("提示", FormatString("你确定花费%d元购买此商品吗?", product->payAmount / 100),
                                      CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, this, false);
    m_lConfirmBoxId = box != nullptr ? CDialog::getDialogId() : 0;
    checkpoint("pay.box");
}

void CRechargeControl::onClickMessageBox(unsigned long dialogId, int button)
{
    if (m_lConfirmBoxId == 0 || dialogId != m_lConfirmBoxId) {
        return;
    }
    m_lConfirmBoxId = 0;
    if (button == CMessageBox::BUTTON_OK) {
        sendCreatePay(m_nProductId);
    }
}

unsigned long CRechargeControl::_send(int commandId, google::protobuf::Message& request, bool showLoading)
{
    CNetworkCenter* network = CNetworkCenter::getInstance();
    // Without a link the centre drops a request unsaid, and one sent before the login completes
    // never times out: either would stay here waiting for an answer that cannot come.
    if (network->getStatus() != NETWORK_STATUS_CONNECTED || !network->isLoggedIn()) {
        return 0;
    }
    return network->send(commandId, &request, showLoading, false);
}

void CRechargeControl::sendCreatePay(int productId)
{
    _forgetOldLink();
    if (m_createsAsked.size() >= kMaxAsked) {
        CCLog("recharge: %zu orders wait for the server; no other is made", m_createsAsked.size());
        toast("创建商品订单失败");
        return;
    }
    // The order is fixed as it goes out: its answer pays this id and this product, whatever box
    // opens meanwhile.
    _AskedOrder asked;
    asked.order.productId = productId;
    asked.order.appOrderId = _generateAppOrderId();
    OPCreatePayment request;
    request.set_apporderid(asked.order.appOrderId);
    request.set_productid(productId);
    asked.request = _send(kCreateRequest, request, true);
    if (asked.request == 0) {
        CCLog("recharge: no link to the server; order %s not made", asked.order.appOrderId.c_str());
        return;
    }
    m_strAppOrderId = asked.order.appOrderId;
    m_createsAsked.push_back(std::move(asked));
    checkpoint("pay.create_sent");
}

void CRechargeControl::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId == kCreateReply) {
        _processCreateOrderResult(body);
    } else if (commandId == kVerifyReply) {
        _processVerifyReply(body);
    }
}

void CRechargeControl::_processCreateOrderResult(const std::string& body)
{
    _forgetOldLink();
    CNetworkCenter* network = CNetworkCenter::getInstance();
    const unsigned long answered = network->getAnsweredRequest();
    auto it = std::find_if(m_createsAsked.begin(), m_createsAsked.end(),
                           [&](const _AskedOrder& entry) { return entry.request == answered; });
    if (answered == 0 || it == m_createsAsked.end()) {
        CCLog("recharge: an order answer with no order asked; nothing paid");
        return;
    }
    OPCreatePaymentRet reply;
    const bool damaged = parseBody(reply, body).status == BodyParse::Damaged;
    if (!damaged && !reply.key().empty() &&
        std::find(m_takenKeys.begin(), m_takenKeys.end(), reply.key()) != m_takenKeys.end()) {
        // The server sent an earlier answer again: the order now asked waits for its own.
        CCLog("recharge: an order answer came again (its key was taken already); nothing paid");
        network->disownAnswer();
        return;
    }
    const _AskedOrder asked = *it;
    // Older ones had their turn: on this link their answers can no longer come.
    m_createsAsked.erase(m_createsAsked.begin(), it + 1);
    const std::string& appOrderId = asked.order.appOrderId;
    // A key is taken by an order the server made; a refusal's key names no order.
    if (!damaged && reply.has_result() && reply.result() == 1 && !reply.key().empty()) {
        remember(m_takenKeys, reply.key());
    }
    if (asked.dropped) {
        CCLog("recharge: the answer for order %s came after its time-out; nothing paid", appOrderId.c_str());
        return;
    }
    if (damaged) {
        CCLog("recharge: the answer for order %s is damaged; nothing paid", appOrderId.c_str());
        toast("创建商品订单失败");
        return;
    }
    m_strOrderKey = reply.key();
    checkpoint("pay.create_reply");
    const int result = reply.has_result() ? reply.result() : 0;
    if (result == 3) {
        toast("已购买月卡无法购买该产品");
        return;
    }
    if (result == 4) {
        toast("已经购买至尊卡无法购买该产品");
        return;
    }
    if (result != 1) {
        toast("创建商品订单失败");
        return;
    }
    const PRODUCTINFOR* product = productOf(asked.order.productId);
    CPlayerData* player = CDataCenter::getInstance()->getPlayerDataCenter();
    const GAME_SEVER_INFOR* server = CGameRuntimeInfor::getInstance()->getCurrentLoginServer();
    if (product == nullptr || player == nullptr || server == nullptr) {
        CCLog("recharge: order %s not paid: product, player or server missing", appOrderId.c_str());
        return;
    }
    // Stored before the payment starts: a crash between the payment and its report must not
    // lose a paid order. No row, no payment.
    _PayInfo order = asked.order;
    order.token = reply.key();
    if (!CPayOrderTable::save(order)) {
        toast("创建商品订单失败");
        return;
    }
    checkpoint("pay.stored");
    if (m_payingOrders.size() >= kMaxPaying) {
        // Its row stays: the unfinished-order loop asks the server about it.
        CCLog("recharge: order %s no longer waits for the channel's report", m_payingOrders.front().appOrderId.c_str());
        m_payingOrders.pop_front();
    }
    m_payingOrders.push_back(order);

    _productInfo record;
    record.productId = order.productId;
    record.price = product->payAmount;
    record.playerId = player->getPlayerId();
    record.productTitle = product->name;
    record.playerName = player->getName();
    record.orderId = appOrderId;
    record.serverAddress = server->ip;
    record.serverId = FormatString("%d", server->id);
    record.serverName = server->name;
    record.playerLevel = FormatString("%d", player->getLevel());
    CPaymentControl::getInstance()->doPay(this, record);
    checkpoint("pay.paying");
}

void CRechargeControl::onGotSDKPayInfo(int status, std::string text, std::string appOrderId)
{
    if (status != 0) {
        return;
    }
    if (isFinished(appOrderId)) {
        // The server told of the payment first: the order is done, its row gone for good.
        CCLog("recharge: the channel reported order %s, which the server has answered already; nothing done",
              appOrderId.c_str());
        return;
    }
    auto paying = std::find_if(m_payingOrders.begin(), m_payingOrders.end(),
                               [&](const _PayInfo& order) { return order.appOrderId == appOrderId; });
    if (appOrderId.empty() || paying == m_payingOrders.end()) {
        CCLog("recharge: the channel reported order %s, which is not being paid; nothing done", appOrderId.c_str());
        return;
    }
    _PayInfo order = *paying;
    m_payingOrders.erase(paying);
    checkpoint("pay.paid");
    m_strChannelOrderId = text;
    order.channelOrderId = text;
    if (_isUnderVerify(m_verifyOrder.appOrderId) && m_verifyOrder.appOrderId != order.appOrderId) {
        // One loop at a time: the order it asked about goes on with the unfinished-order loop
        // (unless the server answered it already, and the loop only waits for its last tick).
        _requeue(m_verifyOrder);
    }
    m_verifyOrder = order;
    // Insert or replace: the row stored with the create now holds the channel's order id too.
    m_bVerifyOrderUnsaved = !savePayInfo();
    if (!m_bVerifyOrderUnsaved) {
        checkpoint("pay.updated");
    }
    startVerifyPayListenter();
    sendPayResultRequest(m_verifyOrder, false);
    checkpoint("pay.verify");
    CScenseManager::getInstance()->pushUI(CCB_ID_LOADING_ANI, ZORDER_INSCENSE_TOP, SCENSE_NODE_TAG_LOADING);
}

bool CRechargeControl::savePayInfo()
{
    return CPayOrderTable::save(m_verifyOrder);
}

bool CRechargeControl::getPayInfoByAppOrderId(const std::string& appOrderId, _PayInfo& order)
{
    return !appOrderId.empty() && CPayOrderTable::find(appOrderId, order);
}

void CRechargeControl::removePayInfoByAppOrderId(const std::string& appOrderId)
{
    if (appOrderId.empty()) {
        return;
    }
    auto unremoved = std::find(m_unremovedRows.begin(), m_unremovedRows.end(), appOrderId);
    if (CPayOrderTable::remove(appOrderId)) {
        if (unremoved != m_unremovedRows.end()) {
            m_unremovedRows.erase(unremoved);
        }
    } else {
        // Left, the row would be verified again at the next login and greet the player with a
        // second success box.
        CCLog("recharge: the row of order %s could not be removed; tried again at the next final answer",
              appOrderId.c_str());
        if (unremoved == m_unremovedRows.end()) {
            m_unremovedRows.push_back(appOrderId);
        }
    }
    m_pendingOrders.erase(std::remove_if(m_pendingOrders.begin(), m_pendingOrders.end(),
                                         [&](const _PayInfo& order) { return order.appOrderId == appOrderId; }),
                          m_pendingOrders.end());
    if (appOrderId == m_verifyOrder.appOrderId) {
        // Answered: the loop's retry must not bring the row back.
        m_bVerifyOrderUnsaved = false;
    }
}

void CRechargeControl::_retryUnremovedRows()
{
    const std::vector<std::string> rows = m_unremovedRows;
    for (const std::string& appOrderId : rows) {
        if (CPayOrderTable::remove(appOrderId)) {
            m_unremovedRows.erase(std::find(m_unremovedRows.begin(), m_unremovedRows.end(), appOrderId));
        }
    }
}

std::string CRechargeControl::tokenDigest(const std::string& key)
{
    return MD5(key).hexdigest();
}

bool CRechargeControl::sendPayResultRequest(const _PayInfo& order, bool unfinished)
{
    _forgetOldLink();
    OPPaymentResult request;
    request.set_apporderid(order.appOrderId);
    request.set_productid(order.productId);
    request.set_orderid(order.channelOrderId);
    request.set_token(tokenDigest(order.token));
    _AskedOrder asked;
    asked.request = _send(kVerifyRequest, request, false);
    if (asked.request == 0) {
        return false;
    }
    asked.order = order;
    asked.turn = m_nUnfinishedTurn;
    remember(m_verifiesAsked, asked, kMaxAsked);
    if (unfinished) {
        m_unfinishedAsked.push_back(std::move(asked));
    }
    return true;
}

std::string CRechargeControl::_verifiedBy(unsigned long request) const
{
    if (request == 0) {
        return std::string();
    }
    auto it = std::find_if(m_verifiesAsked.begin(), m_verifiesAsked.end(),
                           [&](const _AskedOrder& entry) { return entry.request == request; });
    return it != m_verifiesAsked.end() ? it->order.appOrderId : std::string();
}

void CRechargeControl::_takeVerifyRequest(unsigned long request)
{
    while (request != 0 && !m_verifiesAsked.empty() && m_verifiesAsked.front().request <= request) {
        m_verifiesAsked.pop_front();
    }
}

// ---- requests of the link ----

void CRechargeControl::_forgetOldLink()
{
    const unsigned int link = CNetworkCenter::getInstance()->getLinkGeneration();
    if (link == m_askedLink) {
        return;
    }
    m_askedLink = link;
    if (!m_createsAsked.empty()) {
        CCLog("recharge: %zu order requests went with the link; none of them will be paid", m_createsAsked.size());
    }
    m_createsAsked.clear();
    m_verifiesAsked.clear();
    std::deque<_AskedOrder> asked;
    asked.swap(m_unfinishedAsked);
    for (const _AskedOrder& entry : asked) {
        _requeue(entry.order);
    }
}

size_t CRechargeControl::getCreatesAsked()
{
    _forgetOldLink();
    return m_createsAsked.size();
}

void CRechargeControl::sendNeworkDataFailed(int commandId)
{
    if (commandId != kCreateRequest) {
        return;
    }
    _forgetOldLink();
    const unsigned long request = CNetworkCenter::getInstance()->getTimedOutRequest();
    for (_AskedOrder& entry : m_createsAsked) {
        if (entry.request == request) {
            entry.dropped = true;
            return;
        }
    }
}

void CRechargeControl::requestRefused(int requestId)
{
    if (requestId != kCreateRequest) {
        return;
    }
    _forgetOldLink();
    if (m_createsAsked.empty()) {
        return;
    }
    // The error stands in for the answer to the oldest create: the next answer is the next one's.
    CCLog("recharge: the server refused order %s", m_createsAsked.front().order.appOrderId.c_str());
    m_createsAsked.pop_front();
}

void CRechargeControl::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    if (type != NOTIFY_ENTER_GAME) {
        return;
    }
    _forgetOldLink();
    verifyUnfinishedPay();
}

// ---- the verify loop ----

void CRechargeControl::startVerifyPayListenter()
{
    m_nVerifyElapsed = 0;
    m_bVerifyFinished = false;
    m_bVerifying = true;
    // Scheduled afresh: a loop still running for an earlier order would keep its old phase.
    scheduler()->unscheduleSelector(schedule_selector(CRechargeControl::verifyPayUpdate), this);
    scheduler()->scheduleSelector(schedule_selector(CRechargeControl::verifyPayUpdate), this,
                                  static_cast<float>(m_nVerifyInterval), kRepeatForever, 0.0f, false);
}

void CRechargeControl::_stopVerify()
{
    scheduler()->unscheduleSelector(schedule_selector(CRechargeControl::verifyPayUpdate), this);
    m_bVerifying = false;
    CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_LOADING);
}

void CRechargeControl::verifyPayUpdate(float /*dt*/)
{
    if (m_bVerifyFinished) {
        m_bVerifyFinished = false;
        _stopVerify();
        return;
    }
    if (m_bVerifyOrderUnsaved) {
        m_bVerifyOrderUnsaved = !savePayInfo();
    }
    m_nVerifyElapsed += m_nVerifyInterval;
    if (m_nVerifyElapsed > m_nVerifyTimeout) {
        toast("支付成功, 应用服务器验证超时");
        _stopVerify();
        // The row stays, and the unfinished-order loop asks on in this session.
        _requeue(m_verifyOrder);
        checkpoint("pay.timeout");
        return;
    }
    sendPayResultRequest(m_verifyOrder, false);
    checkpoint("pay.verify");
}

// ---- results ----

void CRechargeControl::_processVerifyReply(const std::string& body)
{
    _forgetOldLink();
    CNetworkCenter* network = CNetworkCenter::getInstance();
    const unsigned long answered = network->getAnsweredRequest();
    const std::string asked = _verifiedBy(answered);
    OPPaymentResultRet reply;
    if (!parseBody(reply, body).ok()) {
        _takeVerifyRequest(answered);
        CCLog("recharge: a damaged or incomplete verification answer; nothing done");
        return;
    }
    const std::string named = reply.has_apporderid() ? reply.apporderid() : std::string();
    // A repeat is known by what was taken already: the final answer of an order that is done,
    // or for an answer naming no order, the bytes of a credited answer another order took. It
    // is not the answer of the request it was paired with, which waits on for its own.
    std::string repeated;
    if (!named.empty()) {
        repeated = isFinished(named) ? named : std::string();
    } else if (isCredited(reply.result())) {
        repeated = _creditedOrderOf(body);
    }
    if (!repeated.empty() && !asked.empty() && repeated != asked) {
        CCLog("recharge: the answer about order %s came again; nothing done", repeated.c_str());
        network->disownAnswer();
        return;
    }
    _takeVerifyRequest(answered);
    const std::string appOrderId = named.empty() ? asked : named;
    if (appOrderId.empty()) {
        CCLog("recharge: a verification answer naming no order, with no request asked; nothing done");
        return;
    }
    if (isFinished(appOrderId)) {
        CCLog("recharge: order %s has had its final answer; this one changes nothing", appOrderId.c_str());
        return;
    }
    if (!_isOurs(appOrderId)) {
        CCLog("recharge: a verification answer about order %s, which is not ours; nothing done", appOrderId.c_str());
        return;
    }
    _applyPayResult(reply, body, appOrderId);
}

void CRechargeControl::processPayResult(const std::string& body)
{
    OPPaymentResultRet reply;
    if (!parseBody(reply, body).ok()) {
        CCLog("recharge: a damaged or incomplete payment result; nothing done");
        return;
    }
    std::string appOrderId = reply.has_apporderid() ? reply.apporderid() : std::string();
    if (appOrderId.empty()) {
        // Without a name it can be about one order only if only one awaits a result and none has
        // been done with: the server may tell of a payment by its reply and again by a push, and
        // that second word about a done order must not settle another one.
        if (!m_finishedOrders.empty()) {
            CCLog("recharge: a payment result naming no order, with %zu orders done it could be about; nothing done",
                  m_finishedOrders.size());
            return;
        }
        const std::vector<std::string> awaiting = _ordersAwaitingResult();
        if (awaiting.size() != 1) {
            CCLog("recharge: a payment result naming no order, with %zu orders waiting; nothing done", awaiting.size());
            return;
        }
        appOrderId = awaiting.front();
    }
    if (isFinished(appOrderId)) {
        CCLog("recharge: order %s has had its final answer; this one changes nothing", appOrderId.c_str());
        return;
    }
    _applyPayResult(reply, body, appOrderId);
}

std::vector<std::string> CRechargeControl::_ordersAwaitingResult()
{
    std::vector<std::string> orders;
    auto add = [&](const std::string& appOrderId) {
        if (!appOrderId.empty() && !isFinished(appOrderId) &&
            std::find(orders.begin(), orders.end(), appOrderId) == orders.end()) {
            orders.push_back(appOrderId);
        }
    };
    for (const _PayInfo& order : m_payingOrders) {
        add(order.appOrderId);
    }
    if (m_bVerifying) {
        add(m_verifyOrder.appOrderId);
    }
    for (const _AskedOrder& asked : m_unfinishedAsked) {
        add(asked.order.appOrderId);
    }
    for (const _PayInfo& order : m_pendingOrders) {
        add(order.appOrderId);
    }
    const long long playerId = CDataCenter::getInstance()->getPlayerDataCenter()->getPlayerId();
    for (const _PayInfo& order : CPayOrderTable::loadAll()) {
        if (isOrderOfPlayer(order.appOrderId, playerId)) {
            add(order.appOrderId);
        }
    }
    return orders;
}

bool CRechargeControl::isFinished(const std::string& appOrderId) const
{
    return !appOrderId.empty() &&
           std::find(m_finishedOrders.begin(), m_finishedOrders.end(), appOrderId) != m_finishedOrders.end();
}

void CRechargeControl::_finish(const std::string& appOrderId)
{
    if (appOrderId.empty() || isFinished(appOrderId)) {
        return;
    }
    remember(m_finishedOrders, appOrderId);
    // Done with: the channel's report of it, if still to come, pays, stores and asks nothing.
    m_payingOrders.erase(std::remove_if(m_payingOrders.begin(), m_payingOrders.end(),
                                        [&](const _PayInfo& order) { return order.appOrderId == appOrderId; }),
                         m_payingOrders.end());
}

std::string CRechargeControl::_creditedOrderOf(const std::string& body) const
{
    for (const auto& answer : m_creditedAnswers) {
        if (answer.first == body) {
            return answer.second;
        }
    }
    return std::string();
}

void CRechargeControl::_applyPayResult(const OPPaymentResultRet& reply, const std::string& body,
                                       const std::string& appOrderId)
{
    const int result = reply.result();
    const bool decided = isFinalResult(result);
    checkpoint("pay.result");
    if (decided) {
        _retryUnremovedRows();
    }
    _PayInfo stored;
    const bool hadRow = getPayInfoByAppOrderId(appOrderId, stored);
    // Asked before anything here lets the order go: from then on a repeated answer is not the
    // order's own, and credits or greets nobody twice.
    const bool ours = hadRow || _isOurs(appOrderId);
    // Answered: its request is no longer waited for.
    auto asked = std::find_if(m_unfinishedAsked.begin(), m_unfinishedAsked.end(),
                              [&](const _AskedOrder& entry) { return entry.order.appOrderId == appOrderId; });
    const bool wasAsked = asked != m_unfinishedAsked.end();
    const _PayInfo askedOrder = wasAsked ? asked->order : _PayInfo();
    m_unfinishedAsked.erase(
        std::remove_if(m_unfinishedAsked.begin(), m_unfinishedAsked.end(),
                       [&](const _AskedOrder& entry) { return entry.order.appOrderId == appOrderId; }),
        m_unfinishedAsked.end());
    if (!decided) {
        // The server has not decided: the order waits for the loop's next turn (the verify
        // loop asks on by itself).
        if (wasAsked && !_isUnderVerify(appOrderId)) {
            _requeue(askedOrder);
        }
        return;
    }
    // An answer about another stored order must not end the loop of the one being paid.
    if (m_bVerifying && appOrderId == m_verifyOrder.appOrderId) {
        m_bVerifyFinished = true;
    }
    _finish(appOrderId);
    if (isCredited(result)) {
        remember(m_creditedAnswers, std::make_pair(body, appOrderId));
    }
    if (ours) {
        removePayInfoByAppOrderId(appOrderId);
    } else {
        // The server's figures still count; no box speaks of an order the player did not make.
        CCLog("recharge: result %d about order %s, which is not ours; no box, no row", result, appOrderId.c_str());
    }
    checkpoint("pay.removed");
    if (result == 1) {
        const PRODUCTINFOR* product = hadRow ? productOf(stored.productId) : nullptr;
        if (product != nullptr) {
            CMessageBox::createMessageBox("提示", FormatString("充值成功,所购物品(%s)已到账", product->name.c_str()),
                                          CMessageBox::BUTTON_OK, this, false);
        }
        _credit(reply, body);
    } else if (result == 3) {
        if (ours) {
            const PRODUCTINFOR* product = reply.has_productid() ? productOf(reply.productid()) : nullptr;
            std::string text = "充值已成功";
            if (product != nullptr) {
                text += FormatString(", %s商品已购买", product->name.c_str());
            }
            CMessageBox::createMessageBox("提示", text, CMessageBox::BUTTON_OK, this, false);
        }
        _credit(reply, body);
    }
}

void CRechargeControl::_credit(const OPPaymentResultRet& reply, const std::string& body)
{
    // Only what the server sent: an absent field is no news, not a zero.
    CPlayerData* player = CDataCenter::getInstance()->getPlayerDataCenter();
    if (player != nullptr) {
        if (reply.has_golden()) {
            player->setGolden(reply.golden());
        }
        if (reply.has_viplevel()) {
            player->setVipLevel(reply.viplevel());
        }
        if (reply.has_payinfo()) {
            player->setPayInfo(reply.payinfo());
        }
    }
    _notifyRechargeControlDelegate(body);
    checkpoint("pay.credited");
}

// ---- orders waiting for the server's verdict ----

bool CRechargeControl::_isPending(const std::string& appOrderId) const
{
    return holds(m_pendingOrders, appOrderId);
}

bool CRechargeControl::_isAsked(const std::string& appOrderId) const
{
    return std::any_of(m_unfinishedAsked.begin(), m_unfinishedAsked.end(),
                       [&](const _AskedOrder& asked) { return asked.order.appOrderId == appOrderId; });
}

bool CRechargeControl::_isUnderVerify(const std::string& appOrderId) const
{
    // Once its final answer came the loop only waits for its next tick to end: a second answer
    // in that time is a repeat, and must not credit or greet the player again.
    return m_bVerifying && !m_bVerifyFinished && !appOrderId.empty() && appOrderId == m_verifyOrder.appOrderId &&
           !isFinished(appOrderId);
}

bool CRechargeControl::_isInFlight(const std::string& appOrderId) const
{
    return holds(m_payingOrders, appOrderId) || _isUnderVerify(appOrderId) || _isAsked(appOrderId);
}

bool CRechargeControl::_isOurs(const std::string& appOrderId)
{
    if (appOrderId.empty()) {
        return false;
    }
    _PayInfo stored;
    return _isInFlight(appOrderId) || _isPending(appOrderId) || getPayInfoByAppOrderId(appOrderId, stored);
}

void CRechargeControl::_requeue(const _PayInfo& order)
{
    if (order.appOrderId.empty() || _isPending(order.appOrderId) || isFinished(order.appOrderId)) {
        return;
    }
    m_pendingOrders.push_back(order);
    _scheduleUnfinished();
}

void CRechargeControl::_scheduleUnfinished()
{
    if (m_bUnfinishedScheduled) {
        return;
    }
    m_bUnfinishedScheduled = true;
    scheduler()->scheduleSelector(schedule_selector(CRechargeControl::updateVerifyUnfinishedPay), this,
                                  static_cast<float>(m_nUnfinishedInterval), kRepeatForever, 0.0f, false);
}

void CRechargeControl::verifyUnfinishedPay()
{
    _forgetOldLink();
    _retryUnremovedRows();
    const long long playerId = CDataCenter::getInstance()->getPlayerDataCenter()->getPlayerId();
    for (_PayInfo& order : CPayOrderTable::loadAll()) {
        // Another role's order (this device, maybe another server) waits for that role: asked
        // here, a server that never made it would answer it failed, and its row would go.
        if (!isOrderOfPlayer(order.appOrderId, playerId)) {
            continue;
        }
        // A row the file would not let go has had its final answer: asked again, it would
        // greet the player a second time.
        if (std::find(m_unremovedRows.begin(), m_unremovedRows.end(), order.appOrderId) != m_unremovedRows.end() ||
            isFinished(order.appOrderId)) {
            continue;
        }
        if (!_isPending(order.appOrderId) && !_isInFlight(order.appOrderId)) {
            m_pendingOrders.push_back(std::move(order));
        }
    }
    if (!m_pendingOrders.empty()) {
        _scheduleUnfinished();
    }
}

void CRechargeControl::updateVerifyUnfinishedPay(float /*dt*/)
{
    _forgetOldLink();
    ++m_nUnfinishedTurn;
    // Kept until an answer names it: unanswered for two turns (the centre has given up on its
    // request by then), an order is asked again.
    for (auto it = m_unfinishedAsked.begin(); it != m_unfinishedAsked.end();) {
        if (m_nUnfinishedTurn - it->turn < 2) {
            ++it;
            continue;
        }
        const _PayInfo order = it->order;
        it = m_unfinishedAsked.erase(it);
        _requeue(order);
    }
    if (m_pendingOrders.empty()) {
        if (m_unfinishedAsked.empty()) {
            scheduler()->unscheduleSelector(schedule_selector(CRechargeControl::updateVerifyUnfinishedPay), this);
            m_bUnfinishedScheduled = false;
        }
        return;
    }
    // An order that cannot go out (no link) waits for the next turn.
    const _PayInfo order = m_pendingOrders.front();
    m_pendingOrders.pop_front();
    if (!sendPayResultRequest(order, true)) {
        m_pendingOrders.push_front(order);
    }
}
