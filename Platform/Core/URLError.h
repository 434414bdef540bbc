#pragma once

// A transport failure of a session task: no answer, or an answer cut short.
// HTTP error statuses are answers, not transport failures. There is no
// free text: Qt's messages name the address, which may carry a secret.
struct URLError {
    enum class Code {
        cancelled,
        timedOut,
        unsupportedURL,
        cannotFindHost,
        cannotConnectToHost,
        networkConnectionLost,
        redirectRefused,
        secureConnectionFailed,
        dataLengthExceedsMaximum,
        unknown,
    };
    Code code = Code::unknown;
    // Qt's QNetworkReply::NetworkError, for diagnosis.
    int networkError = 0;
};
