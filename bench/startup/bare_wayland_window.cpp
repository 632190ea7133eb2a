// SPDX-License-Identifier: MIT
// The floor for start-up on Wayland: a bare libwayland-client program that
// maps a 258 x 105 toplevel (xdg-shell) filled from a shared-memory buffer,
// and then only answers the compositor. No toolkit can map a window with less
// work: no fonts, no input handling, no frame of its own.

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstring>

#include "xdg-shell-client-protocol.h"

namespace {

constexpr int width = 258;
constexpr int height = 105;
constexpr int stride = width * 4;
constexpr int bufferBytes = stride * height;

struct Globals {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* windowManager = nullptr;
};

void addGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t /*version*/) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        globals->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        globals->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        globals->windowManager =
            static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    }
}

void removeGlobal(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

const wl_registry_listener registryListener = {addGlobal, removeGlobal};

// A compositor that gets no answer to its pings takes the window for hung.
void answerPing(void* /*data*/, xdg_wm_base* windowManager, std::uint32_t serial) {
    xdg_wm_base_pong(windowManager, serial);
}

const xdg_wm_base_listener windowManagerListener = {answerPing};

struct Window {
    wl_surface* surface = nullptr;
    wl_buffer* buffer = nullptr;
    bool mapped = false;
};

// The first configure lets the window show its buffer; later ones (focus,
// resizes it ignores) only need their acknowledgement.
void configure(void* data, xdg_surface* surface, std::uint32_t serial) {
    auto* window = static_cast<Window*>(data);
    xdg_surface_ack_configure(surface, serial);
    if (!window->mapped) {
        wl_surface_attach(window->surface, window->buffer, 0, 0);
        wl_surface_damage(window->surface, 0, 0, width, height);
        window->mapped = true;
    }
    wl_surface_commit(window->surface);
}

const xdg_surface_listener surfaceListener = {configure};

// A white buffer in a shared-memory file that the compositor reads.
wl_buffer* whiteBuffer(wl_shm* shm) {
    const int file = memfd_create("bare-window", MFD_CLOEXEC);
    if (file < 0 || ftruncate(file, bufferBytes) != 0) {
        return nullptr;
    }
    void* pixels = mmap(nullptr, bufferBytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    if (pixels == MAP_FAILED) {
        return nullptr;
    }
    std::memset(pixels, 0xFF, bufferBytes);
    munmap(pixels, bufferBytes);
    wl_shm_pool* pool = wl_shm_create_pool(shm, file, bufferBytes);
    wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(file);
    return buffer;
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (globals.compositor == nullptr || globals.shm == nullptr ||
        globals.windowManager == nullptr) {
        return 1;
    }
    xdg_wm_base_add_listener(globals.windowManager, &windowManagerListener, nullptr);

    Window window;
    window.surface = wl_compositor_create_surface(globals.compositor);
    window.buffer = whiteBuffer(globals.shm);
    if (window.buffer == nullptr) {
        return 1;
    }
    xdg_surface* shellSurface = xdg_wm_base_get_xdg_surface(globals.windowManager, window.surface);
    xdg_surface_add_listener(shellSurface, &surfaceListener, &window);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(shellSurface);
    xdg_toplevel_set_title(toplevel, "bare");
    xdg_toplevel_set_min_size(toplevel, width, height);
    xdg_toplevel_set_max_size(toplevel, width, height);
    // The first commit, without a buffer, asks for the first configure.
    wl_surface_commit(window.surface);
    while (wl_display_dispatch(display) != -1) {
    }
    return 0;
}
