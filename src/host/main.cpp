// quonda_host: the application library served to a browser on 127.0.0.1, for the end-to-end tests and for
// development. Prints one page address per window on stdout and runs until SIGINT or SIGTERM.
//
//   quonda_host [--port N] [--test-control] [--idle-limit-ms N]
//
// --idle-limit-ms: how long a connection may go without a piece read or written (60 s unless given).
#include "command_table.hpp"
#include "host/event_hub.hpp"
#include "host/server.hpp"
#include "host/test_control.hpp"
#include "host/tokens.hpp"
#include "platform/headless/headless_platform.hpp"
#include "shell/bridge/bridge.hpp"
#include "shell/tray/tray.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include "core/numbers.hpp"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace quonda_ai_lib;

struct Options {
    std::uint16_t port = 0;
    bool test_control = false;
    std::chrono::milliseconds idle_limit { std::chrono::seconds(60) };
};

std::optional<Options> parse_options(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view const arg = argv[i];
        if (arg == "--test-control") {
            options.test_control = true;
        } else if (arg == "--port" && i + 1 < argc) {
            auto const port = parse_unsigned<std::uint16_t>(argv[++i]);
            if (!port)
                return std::nullopt;
            options.port = *port;
        } else if (arg == "--idle-limit-ms" && i + 1 < argc) {
            auto const limit = parse_unsigned<std::uint32_t>(argv[++i]);
            if (!limit || *limit == 0)
                return std::nullopt;
            options.idle_limit = std::chrono::milliseconds(*limit);
        } else {
            return std::nullopt;
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    auto const options = parse_options(argc, argv);
    if (!options) {
        std::fputs("usage: quonda_host [--port N] [--test-control] [--idle-limit-ms N]\n", stderr);
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);

    std::vector<std::string> const labels { "dancer", "mini" };
    platform::headless::HeadlessPlatform platform;
    platform.windows().create("dancer");
    App app(Paths::from_environment(), platform);
    manage_state(app);
    // The tray menu as the application builds it, so that tests click its items as a user would.
    if (auto tray = tray_einrichten(app); !tray) {
        std::fprintf(stderr, "quonda_host: %s\n", tray.error().c_str());
        return 1;
    }
    Dispatcher const dispatcher(dispatcher_table());
    Bridge bridge(app, dispatcher);

    host::EventHub hub(labels);
    platform.events().add_listener([&hub, &platform](platform::headless::SentEvent const& sent) {
        hub.send_event(sent.event, sent.payload, sent.target.label);
        // NB: the headless record of sent events is for tests; the host forwards them and keeps none.
        platform.events().clear();
    });
    platform.events().add_channel_listener([&hub, &platform](platform::headless::SentChannelMessage const& sent) {
        hub.send_channel(sent.label, sent.channel, sent.payload);
        platform.events().clear();
    });
    auto const tokens = host::Tokens::make(labels);
    std::optional<host::TestControl> test_control;
    if (options->test_control)
        test_control.emplace(app, platform);

    boost::asio::io_context io;
    host::HostContext context {
        .app = app,
        .bridge = bridge,
        .tokens = tokens,
        .hub = hub,
        .scope = app.managed<assets::AssetScope>(),
        .test_control = test_control ? &*test_control : nullptr,
        .origin = {},
        .idle_limit = options->idle_limit,
    };
    auto server = host::Server::listen(io, context, options->port);
    if (!server) {
        std::fprintf(stderr, "quonda_host: %s\n", server.error().c_str());
        return 1;
    }
    auto const port = std::to_string((*server)->port());
    context.origin = "http://127.0.0.1:" + port;
    (*server)->start();

    std::printf("%s/index.html?token=%s\n", context.origin.c_str(), tokens.token_of("dancer").c_str());
    std::printf("%s/mini.html?token=%s\n", context.origin.c_str(), tokens.token_of("mini").c_str());
    std::fflush(stdout);

    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&io](auto const&, int) { io.stop(); });

    std::vector<std::jthread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back([&io] { io.run(); });
    io.run();
    threads.clear();
    app.runtime().shutdown();
    return 0;
}
