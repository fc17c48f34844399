// quonda_host's HTTP server on 127.0.0.1: the pages from the asset table, POST /ipc into the bridge, the event
// stream GET /events, files through GET /asset/, and, with test control, POST /test/<action>.
//
// Invariants:
//   1. A request whose Origin header is present and is not the host's own origin answers 403, whatever its
//      path.
//   2. /ipc, /events, /asset/ and /test/ need a known token (the X-Quonda-Token header for POSTs, the `token`
//      query parameter for GETs), else 403; the token's label is the calling window, never the payload.
//   3. Pages need no token: they carry no data of the user, only the built web interface.
//   4. /test/ exists only with test control on; otherwise it answers 404.
#pragma once

#include "core/app.hpp"
#include "host/event_hub.hpp"
#include "host/test_control.hpp"
#include "host/tokens.hpp"
#include "shell/assets/asset_scope.hpp"
#include "shell/bridge/bridge.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace quonda_ai_lib::host {

struct HostContext {
    App& app;
    Bridge& bridge;
    Tokens const& tokens;
    EventHub& hub;
    assets::AssetScope const& scope;
    // Null without --test-control.
    TestControl* test_control = nullptr;
    // "http://127.0.0.1:<port>", set once the port is bound.
    std::string origin;
    // How long a connection may go without a piece read or written before it is closed.
    std::chrono::milliseconds idle_limit { std::chrono::seconds(60) };
};

class Server {
public:
    // Binds 127.0.0.1:`port` (0 picks a free port); fails with the system's text.
    static Result<std::unique_ptr<Server>> listen(boost::asio::io_context& io, HostContext& host, std::uint16_t port);

    std::uint16_t port() const { return port_; }
    void start();

private:
    Server(boost::asio::io_context& io, HostContext& host, boost::asio::ip::tcp::acceptor acceptor);
    void accept();

    boost::asio::io_context& io_;
    HostContext& host_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;
};

} // namespace quonda_ai_lib::host
