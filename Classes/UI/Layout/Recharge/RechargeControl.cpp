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
}

CRechargeControl::~CRechargeControl()
{
    m_pendingOrders.clear();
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
    m_strAppOrderId = _generateAppOrderId();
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

void CRechargeControl::sendCreatePay(int productId)
{
    OPCreatePayment request;
    request.set_apporderid(m_strAppOrderId);
    request.set_productid(productId);
    CNetworkCenter::getInstance()->send(kCreateRequest, &request, true, false);
    checkpoint("pay.create_sent");
}

void CRechargeControl::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId == kCreateReply) {
        _processCreateOrderResult(body);
    } else if (commandId == kVerifyReply) {
        processPayResult(body);
    }
}

void CRechargeControl::_processCreateOrderResult(const std::string& body)
{
    OPCreatePaymentRet reply;
    parseBody(reply, body);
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
    const PRODUCTINFOR* product = productOf(m_nProductId);
    CPlayerData* player = CDataCenter::getInstance()->getPlayerDataCenter();
    const GAME_SEVER_INFOR* server = CGameRuntimeInfor::getInstance()->getCurrentLoginServer();
    if (product == nullptr || player == nullptr || server == nullptr) {
        CCLog("recharge: order %s not paid: product, player or server missing", m_strAppOrderId.c_str());
        return;
    }
    // Stored before the payment starts: a crash between the payment and its report must not
    // lose a paid order. No row, no payment.
    _PayInfo order;
    order.productId = m_nProductId;
    order.appOrderId = m_strAppOrderId;
    order.token = m_strOrderKey;
    if (!CPayOrderTable::save(order)) {
        toast("创建商品订单失败");
        return;
    }
    checkpoint("pay.stored");
    m_payingOrder = order;

    _productInfo record;
    record.productId = m_nProductId;
    record.price = product->payAmount;
    record.playerId = player->getPlayerId();
    record.productTitle = product->name;
    record.playerName = player->getName();
    record.orderId = m_strAppOrderId;
    record.serverAddress = server->ip;
    record.serverId = FormatString("%d", server->id);
    record.serverName = server->name;
    record.playerLevel = FormatString("%d", player->getLevel());
    CPaymentControl::getInstance()->doPay(this, record);
    checkpoint("pay.paying");
}

void CRechargeControl::onGotSDKPayInfo(int status, std::string text)
{
    if (status != 0) {
        return;
    }
    if (m_payingOrder.appOrderId.empty()) {
        CCLog("recharge: a payment reported without an order");
        return;
    }
    checkpoint("pay.paid");
    m_strChannelOrderId = text;
    m_payingOrder.channelOrderId = text;
    m_verifyOrder = m_payingOrder;
    m_payingOrder = _PayInfo();
    // Insert or replace: a row that a result removed meanwhile comes back until verified.
    m_bVerifyOrderUnsaved = !savePayInfo();
    if (!m_bVerifyOrderUnsaved) {
        checkpoint("pay.updated");
    }
    startVerifyPayListenter();
    sendPayResultRequest(m_verifyOrder);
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
    CPayOrderTable::remove(appOrderId);
    m_pendingOrders.erase(std::remove_if(m_pendingOrders.begin(), m_pendingOrders.end(),
                                         [&](const _PayInfo& order) { return order.appOrderId == appOrderId; }),
                          m_pendingOrders.end());
    if (appOrderId == m_verifyOrder.appOrderId) {
        // Answered: the loop's retry must not bring the row back.
        m_bVerifyOrderUnsaved = false;
    }
}

std::string CRechargeControl::tokenDigest(const std::string& key)
{
    return MD5(key).hexdigest();
}

void CRechargeControl::sendPayResultRequest(const _PayInfo& order)
{
    OPPaymentResult request;
    request.set_apporderid(order.appOrderId);
    request.set_productid(order.productId);
    request.set_orderid(order.channelOrderId);
    request.set_token(tokenDigest(order.token));
    CNetworkCenter::getInstance()->send(kVerifyRequest, &request, false, false);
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
        checkpoint("pay.timeout");
        return;
    }
    sendPayResultRequest(m_verifyOrder);
    checkpoint("pay.verify");
}

// ---- results ----

void CRechargeControl::processPayResult(const std::string& body)
{
    OPPaymentResultRet reply;
    parseBody(reply, body);
    if (!reply.has_result()) {
        CCLog("recharge: a payment result without its result");
        return;
    }
    const int result = reply.result();
    const std::string appOrderId = reply.has_apporderid() ? reply.apporderid() : std::string();
    checkpoint("pay.result");
    if (!isFinalResult(result)) {
        return;
    }
    // An answer about another stored order must not end the loop of the one being paid.
    if (appOrderId.empty() || appOrderId == m_verifyOrder.appOrderId) {
        m_bVerifyFinished = true;
    }
    _PayInfo stored;
    const bool hadRow = result == 1 && getPayInfoByAppOrderId(appOrderId, stored);
    removePayInfoByAppOrderId(appOrderId);
    checkpoint("pay.removed");
    if (result == 1) {
        const PRODUCTINFOR* product = hadRow ? productOf(stored.productId) : nullptr;
        if (product != nullptr) {
            CMessageBox::createMessageBox("提示", FormatString("充值成功,所购物品(%s)已到账", product->name.c_str()),
                                          CMessageBox::BUTTON_OK, this, false);
        }
        _credit(reply, body);
    } else if (result == 3) {
        const PRODUCTINFOR* product = reply.has_productid() ? productOf(reply.productid()) : nullptr;
        std::string text = "充值已成功";
        if (product != nullptr) {
            text += FormatString(", %s商品已购买", product->name.c_str());
        }
        CMessageBox::createMessageBox("提示", text, CMessageBox::BUTTON_OK, this, false);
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

// ---- orders left from earlier runs ----

bool CRechargeControl::_isInFlight(const std::string& appOrderId) const
{
    return appOrderId == m_payingOrder.appOrderId || (m_bVerifying && appOrderId == m_verifyOrder.appOrderId);
}

void CRechargeControl::verifyUnfinishedPay()
{
    for (_PayInfo& order : CPayOrderTable::loadAll()) {
        const bool pending = std::any_of(m_pendingOrders.begin(), m_pendingOrders.end(),
                                         [&](const _PayInfo& queued) { return queued.appOrderId == order.appOrderId; });
        if (!pending && !_isInFlight(order.appOrderId)) {
            m_pendingOrders.push_back(std::move(order));
        }
    }
    if (m_pendingOrders.empty() || m_bUnfinishedScheduled) {
        return;
    }
    m_bUnfinishedScheduled = true;
    scheduler()->scheduleSelector(schedule_selector(CRechargeControl::updateVerifyUnfinishedPay), this,
                                  static_cast<float>(m_nUnfinishedInterval), kRepeatForever, 0.0f, false);
}

void CRechargeControl::updateVerifyUnfinishedPay(float /*dt*/)
{
    if (m_pendingOrders.empty()) {
        scheduler()->unscheduleSelector(schedule_selector(CRechargeControl::updateVerifyUnfinishedPay), this);
        m_bUnfinishedScheduled = false;
        return;
    }
    const _PayInfo order = m_pendingOrders.front();
    m_pendingOrders.pop_front();
    sendPayResultRequest(order);
}
