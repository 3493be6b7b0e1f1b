// Helpers shared by the engine tests (see testutil.h).
#include "testutil.h"

namespace testutil {

// Each int is cast to char, so the values 0 to 255 give the bytes written.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

MessageCapture::MessageCapture()
{
    // Installs a presenter that stores each message and keeps the one it replaced. The destructor
    // puts that one back, so captures can nest and messages are shown again once the capture ends.
    previous = SetPsErrPresenter([this](enumPsErrType type, enumPsErrCode code, const std::string& caption,
                                        const std::string& message) {
        shown.push_back({type, code, caption, message});
    });
}

MessageCapture::~MessageCapture()
{
    SetPsErrPresenter(previous);
}

}  // namespace testutil
