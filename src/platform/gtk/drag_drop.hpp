// Files dragged from the desktop onto a web view: reported to the window's page as "webview://drag-drop"
// events with their paths, instead of reaching the page's own HTML drag and drop. Drags that carry no file
// list (text, or elements within the page) are left to the page.
//
//   GTK signal              state before            payload sent
//   drag-motion (first)     idle                    none yet: the file list is asked for
//   drag-data-received      waiting for the list    {type: "enter", paths, position}
//   drag-motion             entered                 {type: "over", position}
//   drag-drop               entered                 {type: "drop", paths, position}
//   drag-drop               waiting for the list    "drop" once the list arrives
//   drag-leave              entered                 {type: "leave"}, unless a drop follows at once
//
// Positions are physical pixels relative to the web view.
#pragma once

#include "core/json.hpp"
#include "platform/gtk/compat.hpp"

#include <functional>
#include <string>
#include <vector>

namespace quonda_ai_lib::platform::gtk {

class DateiAblage {
public:
    using Melden = std::function<void(ordered_json payload)>;

    DateiAblage(WebKitWebView* view, Melden melden);
    ~DateiAblage();
    DateiAblage(DateiAblage const&) = delete;
    DateiAblage& operator=(DateiAblage const&) = delete;

private:
    static gboolean on_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer self);
    static void on_data(GtkWidget*, GdkDragContext*, gint x, gint y, GtkSelectionData*, guint info, guint time,
        gpointer self);
    static gboolean on_drop(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer self);
    static void on_leave(GtkWidget*, GdkDragContext*, guint time, gpointer self);

    ordered_json position() const;
    void abschliessen(GdkDragContext* context, guint time);
    void zuruecksetzen();

    WebKitWebView* view_;
    Melden melden_;
    bool aktiv_ = false;
    bool eingetreten_ = false;
    bool fallen_ = false;
    std::vector<std::string> pfade_;
    double x_ = 0;
    double y_ = 0;
    guint verlassen_ = 0;
};

// The local file paths of a URI list; other URIs are skipped.
std::vector<std::string> pfade_aus_uris(char const* const* uris);

} // namespace quonda_ai_lib::platform::gtk
