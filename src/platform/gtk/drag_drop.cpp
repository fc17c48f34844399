// The web view's file drops.
#include "drag_drop.hpp"

#include "platform/gtk/workarounds.hpp"

namespace quonda_ai_lib::platform::gtk {

namespace {

// Follows a file drag through four GTK signals, with its state in three flags: `aktiv_` once the
// file list has been asked for, `eingetreten_` once it has arrived, `fallen_` when the drop came
// before it. The first motion requests the list, and the answer comes back later through
// `on_data`. Whichever of list and drop comes last finishes the drop. A leave is held back for a
// moment, because GTK also sends one right before a drop, and a following motion or drop cancels
// it.
GdkAtom uri_liste()
{
    return gdk_atom_intern_static_string("text/uri-list");
}

bool traegt_dateien(GdkDragContext* context)
{
    for (GList* ziel = gdk_drag_context_list_targets(context); ziel != nullptr; ziel = ziel->next) {
        if (GDK_POINTER_TO_ATOM(ziel->data) == uri_liste())
            return true;
    }
    return false;
}

} // namespace

std::vector<std::string> pfade_aus_uris(char const* const* uris)
{
    std::vector<std::string> pfade;
    for (; uris != nullptr && *uris != nullptr; ++uris) {
        GText pfad(g_filename_from_uri(*uris, nullptr, nullptr));
        if (pfad)
            pfade.emplace_back(pfad.get());
    }
    return pfade;
}

DateiAblage::DateiAblage(WebKitWebView* view, Melden melden)
    : view_(view)
    , melden_(std::move(melden))
{
    g_signal_connect(view_, "drag-motion", G_CALLBACK(&DateiAblage::on_motion), this);
    g_signal_connect(view_, "drag-data-received", G_CALLBACK(&DateiAblage::on_data), this);
    g_signal_connect(view_, "drag-drop", G_CALLBACK(&DateiAblage::on_drop), this);
    g_signal_connect(view_, "drag-leave", G_CALLBACK(&DateiAblage::on_leave), this);
}

DateiAblage::~DateiAblage()
{
    // The pending callback holds `this`, so it must not outlive the object.
    if (verlassen_ != 0)
        g_source_remove(verlassen_);
    g_signal_handlers_disconnect_by_data(view_, this);
}

ordered_json DateiAblage::position() const
{
    // GTK counts in logical pixels: at scale factor 2 the point (100, 40) is reported as (200,
    // 80).
    double const scale = gtk_widget_get_scale_factor(GTK_WIDGET(view_));
    return ordered_json { { "x", x_ * scale }, { "y", y_ * scale } };
}

void DateiAblage::zuruecksetzen()
{
    aktiv_ = false;
    eingetreten_ = false;
    fallen_ = false;
    pfade_.clear();
}

void DateiAblage::abschliessen(GdkDragContext* context, guint time)
{
    // Reported before the reset, which empties the paths. The FALSE below tells the source not to
    // delete its files, since the drop is a copy.
    melden_(ordered_json { { "type", "drop" }, { "paths", pfade_ }, { "position", position() } });
    gtk_drag_finish(context, TRUE, FALSE, time);
    zuruecksetzen();
}

gboolean DateiAblage::on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data)
{
    auto* self = static_cast<DateiAblage*>(data);
    // FALSE leaves the drag to the web view's own handler.
    if (!traegt_dateien(context))
        return FALSE;
    if (self->verlassen_ != 0) {
        g_source_remove(self->verlassen_);
        self->verlassen_ = 0;
    }
    self->x_ = x;
    self->y_ = y;
    // While the list is on its way, motions just update the position, so "enter" carries the
    // latest one and no "over" precedes it.
    if (!self->aktiv_) {
        self->aktiv_ = true;
        gtk_drag_get_data(widget, context, uri_liste(), time);
    } else if (self->eingetreten_) {
        self->melden_(ordered_json { { "type", "over" }, { "position", self->position() } });
    }
    gdk_drag_status(context, GDK_ACTION_COPY, time);
    return TRUE;
}

void DateiAblage::on_data(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* daten, guint,
    guint time, gpointer data)
{
    auto* self = static_cast<DateiAblage*>(data);
    // Data the web view asked for itself also arrives here and passes through untouched.
    if (!self->aktiv_ || gtk_selection_data_get_target(daten) != uri_liste())
        return;
    // Keeps the list from the web view's own handler, which would otherwise treat it as page data.
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    gchar** uris = gtk_selection_data_get_uris(daten);
    self->pfade_ = pfade_aus_uris(uris);
    g_strfreev(uris);
    if (!self->eingetreten_) {
        self->eingetreten_ = true;
        self->melden_(
            ordered_json { { "type", "enter" }, { "paths", self->pfade_ }, { "position", self->position() } });
    }
    // After an early drop, "enter" and "drop" go out one after the other from this same call.
    if (self->fallen_)
        self->abschliessen(context, time);
}

gboolean DateiAblage::on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data)
{
    auto* self = static_cast<DateiAblage*>(data);
    if (!self->aktiv_)
        return FALSE;
    if (self->verlassen_ != 0) {
        g_source_remove(self->verlassen_);
        self->verlassen_ = 0;
    }
    self->x_ = x;
    self->y_ = y;
    if (self->eingetreten_) {
        self->abschliessen(context, time);
    } else {
        self->fallen_ = true;
        gtk_drag_get_data(widget, context, uri_liste(), time);
    }
    return TRUE;
}

void DateiAblage::on_leave(GtkWidget* widget, GdkDragContext*, guint, gpointer data)
{
    auto* self = static_cast<DateiAblage*>(data);
    // With a drop waiting for its list, a leave must not clear the state that `on_data` still
    // needs.
    if (!self->aktiv_ || self->fallen_)
        return;
    g_signal_stop_emission_by_name(widget, "drag-leave");
    if (self->verlassen_ != 0)
        return;
    self->verlassen_ = drag_leave_before_drop::spaeter([self] {
        // Cleared first, so that no later motion, drop or destructor tries to remove a source that
        // has already fired.
        self->verlassen_ = 0;
        // Read before the reset clears it: a page that was never told "enter" gets no "leave"
        // either.
        bool const gemeldet = self->eingetreten_;
        self->zuruecksetzen();
        if (gemeldet)
            self->melden_(ordered_json { { "type", "leave" } });
    });
}

} // namespace quonda_ai_lib::platform::gtk
