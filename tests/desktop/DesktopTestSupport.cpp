/*
 * Test helpers for the GTK desktop tests. DesktopTest starts the toolkit before each test, or
 * skips the test when no display opens, and flushes pending events afterwards. flush, runUntil and
 * after drive the GLib main loop from the test thread. pressKey, typeText and closeWindow build
 * GDK events and hand them straight to gtk_main_do_event, so they act without real input or a
 * window manager. Key and close events need the window to be shown first, since they target its
 * GdkWindow.
 */
#include "DesktopTestSupport.h"

#include <chrono>

#include <glibmm/main.h>
#include <gtk/gtk.h>
#include <gtkmm/main.h>

#include "tools/DesktopDialogs.h"
#include "tools/gui/DesktopToolkit.h"

#if defined(__SANITIZE_ADDRESS__)
// The leak check records whole allocation stacks in this program: the fast
// unwinder stops inside GTK's and GLib's frames, where a leak could be told
// from GLib's own start-up only by a suppression that would hide ours too.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
#endif

namespace desktoptest {

void DesktopTest::SetUp() {
    // Settings stay in memory, and no accessibility bus is looked for.
    g_setenv("GSETTINGS_BACKEND", "memory", FALSE);
    g_setenv("NO_AT_BRIDGE", "1", FALSE);
    if (!zun::tools::gui::DesktopToolkit::start()) {
        GTEST_SKIP() << "no X display could be opened (DISPLAY unset or unreachable); run the tests under Xvfb";
    }
}

void DesktopTest::TearDown() { flush(); }

void after(int ms, std::function<void()> action) {
    // The timeout fires only once, and the action is moved into the lambda so it lives until then.
    Glib::signal_timeout().connect_once([action = std::move(action)] { action(); }, ms);
}

void flush() {
    while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

bool runUntil(const std::function<bool()>& done, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        // At the deadline done() is asked once more, so a condition met during the last iteration
        // still counts as success.
        if (std::chrono::steady_clock::now() > end) return done();
        // The iteration does not block, and the 2 ms sleep keeps the loop from spinning when
        // nothing is pending.
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(2000);
    }
    return true;
}

namespace {

void sendKey(Gtk::Window& window, GdkEventType type, unsigned keyval, unsigned state) {
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window.gobj()));
    ASSERT_NE(gdkWindow, nullptr) << "the window is not shown";
    GdkDisplay* display = gdk_window_get_display(gdkWindow);
    GdkEvent* event = gdk_event_new(type);
    // The event holds its own reference to the window, and gdk_event_free releases it together
    // with the event.
    event->key.window = GDK_WINDOW(g_object_ref(gdkWindow));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.state = state;
    event->key.keyval = keyval;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    // The first keymap entry gives the keycode and group that a real keyboard would send. When a
    // keyval has no entry, these fields stay as gdk_event_new left them.
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count) && count > 0) {
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        event->key.group = static_cast<guint8>(keys[0].group);
    }
    g_free(keys);
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    gtk_main_do_event(event);
    gdk_event_free(event);
}

}  // namespace

void pressKey(Gtk::Window& window, unsigned keyval, unsigned state) {
    sendKey(window, GDK_KEY_PRESS, keyval, state);
    sendKey(window, GDK_KEY_RELEASE, keyval, state);
}

void typeText(Gtk::Window& window, const std::string& text) {
    // Glib::ustring iterates by code point, so a multi-byte UTF-8 character becomes one key press,
    // not one press per byte.
    for (gunichar c : Glib::ustring(text)) pressKey(window, gdk_unicode_to_keyval(c));
}

void closeWindow(Gtk::Window& window) {
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    // gtk_widget_get_window is non-null only for a realized window, so the window must be shown
    // before this call.
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window.gobj()))));
    event->any.send_event = TRUE;
    gtk_main_do_event(event);
    gdk_event_free(event);
}

}  // namespace desktoptest
