// The application's own life: a request to end it, or to end it and start it again.
#pragma once

namespace quonda_ai_lib::platform {

class Lifecycle {
public:
    virtual ~Lifecycle() = default;
    // Asks the application to shut down in order and end with `code`. Returns at once; the end follows later,
    // so an answer the caller is still sending may or may not reach the page.
    virtual void exit(int code) = 0;
    // Asks the application to shut down in order and then start a new instance of itself with the same
    // arguments. Returns at once, like `exit`.
    virtual void restart() = 0;
};

} // namespace quonda_ai_lib::platform
