#pragma once
// A page's OK and Cancel box answered the ways an answer can reach the page: with the id of
// another box (one opened before it, one after it, or 0), with the box's own OK, and with that
// answer again once the box is gone. Only the box's own OK may act, and only once.

#include "Frame/MessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace clienttest {

struct BoxAnswerRun {
    // Opens the page's box as a player does; null when it did not open.
    std::function<CMessageBox*()> open;
    // The box's OK as a player taps it.
    std::function<void()> tapOk;
    // What an answer may have started so far: requests the server saw, popups pushed.
    std::function<int()> acted;
    // Frames enough for a request to reach the server.
    std::function<void()> settle;
};

// What had been started after the stray answers, after the box's own OK and after that answer
// repeated, each counted from the box's opening: {0, 1, 1} when only the own OK acts, once.
inline std::vector<int> boxAnswerCounts(CMessageBoxDelegate* page, const BoxAnswerRun& run)
{
    CMessageBox* box = run.open();
    if (box == nullptr) {
        ADD_FAILURE() << "the page's box did not open";
        return {};
    }
    const unsigned long id = box->getBoxDialogId();
    const int before = run.acted();
    for (const unsigned long stray : {id - 1, id + 1, 0UL}) {
        page->onClickMessageBox(stray, CMessageBox::BUTTON_OK);
        page->onClickMessageBox(stray, CMessageBox::BUTTON_CANCEL);
    }
    run.settle();
    std::vector<int> counts{run.acted() - before};
    run.tapOk();
    run.settle();
    counts.push_back(run.acted() - before);
    page->onClickMessageBox(id, CMessageBox::BUTTON_OK);
    run.settle();
    counts.push_back(run.acted() - before);
    return counts;
}

} // namespace clienttest
