#include "app/bar/wayland_popup_area.h"

#include "xdg-shell-client-protocol.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

namespace app {

namespace {

// The compositor's answers, read on a queue of our own: Qt's event thread reads the same
// connection, and its queue is Qt's.
struct Answers {
    wl_compositor* compositor = nullptr;
    xdg_wm_base* shell = nullptr;
    wl_callback* sync = nullptr; // until its answer
    bool synced = false;
    bool answered = false;      // the probe configured, or dismissed at once
    std::optional<QRect> popup; // where the compositor put the probe, in the parent's geometry
};

void announced(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* answers = static_cast<Answers*>(data);
    if (!answers->compositor && std::strcmp(interface, wl_compositor_interface.name) == 0)
        answers->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    else if (!answers->shell && std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        answers->shell =
            static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
}

const wl_registry_listener registryListener = {announced, [](void*, wl_registry*, uint32_t) {}};

const wl_callback_listener syncListener = {[](void* data, wl_callback* callback, uint32_t) {
    auto* answers = static_cast<Answers*>(data);
    answers->synced = true;
    answers->sync = nullptr;
    wl_callback_destroy(callback);
}};

const xdg_wm_base_listener shellListener = {
    [](void*, xdg_wm_base* shell, uint32_t serial) { xdg_wm_base_pong(shell, serial); }};

const xdg_surface_listener surfaceListener = {
    [](void* data, xdg_surface*, uint32_t) { static_cast<Answers*>(data)->answered = true; }};

const xdg_popup_listener popupListener = {
    [](void* data, xdg_popup*, int32_t x, int32_t y, int32_t width, int32_t height) {
        static_cast<Answers*>(data)->popup = QRect(x, y, width, height);
    },
    [](void* data, xdg_popup*) { static_cast<Answers*>(data)->answered = true; },
    [](void*, xdg_popup*, uint32_t) {}};

// Reads the connection into `queue` until `done`; false when the connection fails or the
// deadline passes first (a stopped compositor must not stop the program).
bool dispatchUntil(wl_display* display, wl_event_queue* queue, const bool& done,
                   const QDeadlineTimer& deadline)
{
    while (!done) {
        if (wl_display_prepare_read_queue(display, queue) != 0) {
            if (wl_display_dispatch_queue_pending(display, queue) < 0)
                return false;
            continue;
        }
        wl_display_flush(display);
        pollfd fd{wl_display_get_fd(display), POLLIN, 0};
        const int ready = poll(&fd, 1, static_cast<int>(deadline.remainingTime()));
        if (ready <= 0) {
            wl_display_cancel_read(display);
            if (ready < 0 && errno == EINTR)
                continue;
            return false;
        }
        if (wl_display_read_events(display) < 0 ||
            wl_display_dispatch_queue_pending(display, queue) < 0)
            return false;
    }
    return true;
}

bool sync(wl_display* display, wl_display* wrapped, wl_event_queue* queue, Answers& answers,
          const QDeadlineTimer& deadline)
{
    answers.synced = false;
    answers.sync = wl_display_sync(wrapped);
    wl_callback_add_listener(answers.sync, &syncListener, &answers);
    return dispatchUntil(display, queue, answers.synced, deadline);
}

} // namespace

namespace {

// The popup that asks, never drawn, and its surface.
struct Probe {
    wl_surface* surface = nullptr;
    xdg_surface* xdgSurface = nullptr;
    xdg_popup* popup = nullptr;
};

// A popup of `parent` as large as the screen, from the window's corner: however the window
// stands on the output, the compositor can only slide it onto the output and cut it to what it
// keeps. No buffer: the compositor answers the first commit with a configure and never shows it.
Probe askForTheArea(Answers& answers, xdg_surface* parent, QSize screen)
{
    Probe probe;
    xdg_wm_base_add_listener(answers.shell, &shellListener, nullptr);
    probe.surface = wl_compositor_create_surface(answers.compositor);
    probe.xdgSurface = xdg_wm_base_get_xdg_surface(answers.shell, probe.surface);
    xdg_surface_add_listener(probe.xdgSurface, &surfaceListener, &answers);
    xdg_positioner* positioner = xdg_wm_base_create_positioner(answers.shell);
    xdg_positioner_set_size(positioner, screen.width(), screen.height());
    xdg_positioner_set_anchor_rect(positioner, 0, 0, 1, 1);
    xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_LEFT);
    xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    xdg_positioner_set_constraint_adjustment(positioner,
                                             XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                                                 XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y |
                                                 XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_RESIZE_X |
                                                 XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_RESIZE_Y);
    probe.popup = xdg_surface_get_popup(probe.xdgSurface, parent, positioner);
    xdg_popup_add_listener(probe.popup, &popupListener, &answers);
    xdg_positioner_destroy(positioner);
    wl_surface_commit(probe.surface);
    return probe;
}

void release(Probe& probe, Answers& answers)
{
    if (probe.popup)
        xdg_popup_destroy(probe.popup);
    if (probe.xdgSurface)
        xdg_surface_destroy(probe.xdgSurface);
    if (probe.surface)
        wl_surface_destroy(probe.surface);
    if (answers.shell)
        xdg_wm_base_destroy(answers.shell);
    if (answers.compositor)
        wl_compositor_destroy(answers.compositor);
    if (answers.sync)
        wl_callback_destroy(answers.sync); // not answered in time
}

} // namespace

std::optional<QRect> waylandPopupArea(QWindow* parent)
{
    if (!parent || !parent->screen() ||
        !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return std::nullopt;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    auto* parentSurface =
        static_cast<xdg_surface*>(native->nativeResourceForWindow("xdg_surface", parent));
    if (!display || !parentSurface)
        return std::nullopt;

    const QDeadlineTimer deadline(1000);
    Answers answers;
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
    wl_registry* registry = wl_display_get_registry(wrapped);
    wl_registry_add_listener(registry, &registryListener, &answers);
    Probe probe;
    if (sync(display, wrapped, queue, answers, deadline) && answers.compositor && answers.shell) {
        probe = askForTheArea(answers, parentSurface, parent->screen()->geometry().size());
        dispatchUntil(display, queue, answers.answered, deadline);
    }
    release(probe, answers);
    wl_registry_destroy(registry);
    // No object of ours is left on the queue: what is still on the way to it is dropped.
    wl_proxy_wrapper_destroy(wrapped);
    wl_display_flush(display);
    wl_event_queue_destroy(queue);
    if (!answers.answered || !answers.popup || answers.popup->isEmpty())
        return std::nullopt;
    // Qt gives a popup's place from the parent's corner in its own coordinates, that corner
    // being the window's geometry less the frame Qt draws around it (mutter), if any.
    const QMargins frame = parent->frameMargins();
    return answers.popup->translated(parent->geometry().topLeft() -
                                     QPoint(frame.left(), frame.top()));
}

} // namespace app
