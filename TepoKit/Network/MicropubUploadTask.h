#pragma once

#include <functional>
#include <memory>

class URLSessionDataTask;

// One image upload of a MicropubRequestController, from its configuration
// query to the answer of the media endpoint. Main thread only.
//
// `cancel()` ends it at whatever stage it is: the configuration query's
// answer and the encoded body are dropped, a transfer in flight is aborted;
// the upload then completes, on the main queue, with no image and no error,
// and reports no progress after that.
class MicropubUploadTask {
public:
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    // True once the completion has been called.
    bool isFinished() const { return m_finished; }

private:
    friend class MicropubRequestController;

    // Claims the one call of the completion; false when it was claimed before.
    bool claimCompletion();
    // The transfer, once the body has been encoded and sent.
    std::shared_ptr<URLSessionDataTask> m_transfer;
    // Runs the completion with no image and no error.
    std::function<void()> m_cancelCompletion;
    bool m_cancelled = false;
    bool m_finished = false;
};
