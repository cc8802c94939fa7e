#ifndef CLASSES_UI_LAYOUT_LAUNCH_LAUNCHFRAME_H
#define CLASSES_UI_LAYOUT_LAUNCH_LAUNCHFRAME_H

#include "Frame/MessageBox.h"

#include "Network/DownloadFile.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class CCLabelTTF;
class CCProgressTimer;
class CCSprite;
} // namespace engine

enum REQUEST_ORDER {
    REQUEST_ORDER_VERSION = 0,
    REQUEST_ORDER_RESOURCE = 1,
    REQUEST_ORDER_FILES = 2,
};

// One queued file of the files phase.
struct strDownLoadFile {
    std::string strUrl;
    std::string strLocalPath;
    std::string strShowName;
    std::string strTime;
    bool bSaveToDB = false;
    bool bSkipIfLost = false;
};

// Page 1 ("LaunchFrame"): brings the client's files up to date from the content server, one
// request at a time, then loads the server list and the tables and hands over to the login
// page. Every failure ends in a message box: the network one offers a retry, the update offer
// and the player's Cancel leave with 0, every other box leaves with 1. Main thread only.
class LaunchFrame : public engine::CCLayer,
                    public engine::extension::CCBSelectorResolver,
                    public engine::extension::CCBMemberVariableAssigner,
                    public engine::extension::CCNodeLoaderListener,
                    public CDownloadFileDelegate,
                    public CMessageBoxDelegate {
public:
    static constexpr const char* kFolderPrefix = "/qrx/ios/qx/";
    static constexpr const char* kDatabase = "user.db";
    static constexpr float kEnterLoginDelay = 0.5f;

    static LaunchFrame* create();
    ~LaunchFrame() override;

    // The content server's base address ("http://host:port", no trailing "/") and storage
    // folder, from client.conf.
    static void setContentServer(const std::string& baseUrl, const std::string& storageFolder);
    static std::string remotePrefix();
    // Hears each hand-over with whether the login page was built (tools print it).
    static void setHandOverListener(std::function<void(bool built)> listener);

    void onEnter() override;
    void onExit() override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    void downloadFileStatus(DOWNLOAD_STATUS status) override;
    void downloadBytes(long done, long total) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;

    // Removes a folder and everything below it without following links; only inside the
    // writable folder. False when refused or something stayed.
    static bool _removeFolder(const char* path);
    // Records a file that arrived whole in "user.db" (its earlier row replaced); inside a
    // recording pass on the pass's connection, else on one opened for the call.
    static bool recordDownloadedFile(const std::string& remotePath, const std::string& time);
    // A pass of many records: "user.db" stays open in write-ahead mode with normal syncing, so a
    // commit survives a crash of the process without a disk sync per file. A power cut may lose
    // the last rows (never damage the file): those files are only fetched again on the next start.
    // The end checkpoints once and returns the file to its usual journal. Begin answers whether
    // this call started a pass (false when one runs already or the file cannot be opened).
    static bool beginRecordingPass();
    static void endRecordingPass();

    const std::vector<strDownLoadFile>& queue() const { return m_vecDownloadFile; }
    REQUEST_ORDER requestOrder() const { return m_eRequestOrder; }
    engine::CCProgressTimer* progressTimer() const { return m_pProgressTimer; }

private:
    class Downloader;

    LaunchFrame() = default;

    void _createDownloadProgress();
    void _checkAppVersion();
    void _clearUserResource();
    void _checkResDownloadFileTable();
    void _downloadVersion();
    void _dealwithRequestOrder();
    void _dealwithVersion();
    void _downloadResource();
    void _dealwithResource();
    void _downloadFiles(bool withResources);
    bool _pushResDownloadFiles();
    void _pushCommonDownloadFiles();
    void _dealwithDownloadFile();
    void _saveDownloadedFileIntoDB();
    void _layoutUI(REQUEST_ORDER order);
    void _setDownloadUI();
    void _enterLogin(float dt);
    void _download(const std::string& remote, const std::string& local);
    // Ends the recording pass this page began, if any.
    void _endRecordingPass();
    // Opens a box and answers its id, 0 when none was built.
    unsigned long _showBox(const char* text, int flags, bool centred);

    engine::CCLabelTTF* m_pccbDownloadFileCount = nullptr; // retained
    engine::CCLabelTTF* m_pccbDownloadingFile = nullptr;   // retained
    engine::CCLabelTTF* m_pccbDownloadProgress = nullptr;  // retained
    engine::CCSprite* m_pccbPosProgress = nullptr;         // retained
    engine::CCProgressTimer* m_pProgressTimer = nullptr;   // a child of the placeholder's parent
    // Held by pointer: a running request keeps it alive past this page, and it forgets the
    // page when the page goes first.
    Downloader* m_downloadFile = nullptr;
    REQUEST_ORDER m_eRequestOrder = REQUEST_ORDER_VERSION;
    std::string m_strVersion;
    bool m_bDebug = false;
    std::vector<strDownLoadFile> m_vecDownloadFile;
    int m_nDownloadIndex = 0;
    unsigned long m_lReconnectDialogId = 0;
    unsigned long m_lErrorDialogId = 0;
    unsigned long m_lUpdateDialogId = 0;
    bool m_bStarted = false;
    bool m_bRecordingPass = false; // this page began the running recording pass
};

#endif
