// File choosers and message boxes.
#include "gtk_dialogs.hpp"

#include "platform/gtk/main_thread.hpp"

#include <cctype>

namespace quonda_ai_lib::platform::gtk {

namespace {

// Shows file choosers and message boxes on the GTK main thread and hands the user's choice to the
// waiting caller. Each public method copies its arguments into work for main_thread::await, builds
// the widget there and gives it to zeigen with a lambda that turns the response into the result.
// From then on signal handlers carry the flow: the first response, or the dialog's destruction,
// completes the call once. Cancelling or closing is a normal answer, an empty one for the
// choosers, not an error. An unknown window label gives a null parent, and the dialog opens
// without one.
GtkWindow* eltern(GtkWindows& windows, std::string_view label)
{
    auto* fenster = windows.finden(label);
    return fenster != nullptr ? fenster->window() : nullptr;
}

void filter_setzen(GtkFileChooser* chooser, std::vector<DialogFilter> const& filters)
{
    for (auto const& filter : filters) {
        GtkFileFilter* gtk_filter = gtk_file_filter_new();
        gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
        for (auto const& extension : filter.extensions)
            gtk_file_filter_add_pattern(gtk_filter, muster_fuer(extension).c_str());
        // The new filter starts with a floating reference, which the chooser takes over here, so
        // nothing is left to release.
        gtk_file_chooser_add_filter(chooser, gtk_filter);
    }
}

// A default path that is a folder opens there; otherwise its folder opens with its name given.
void vorgabe_setzen(GtkFileChooser* chooser, std::optional<std::string> const& vorgabe, bool speichern)
{
    if (!vorgabe || vorgabe->empty())
        return;
    std::filesystem::path const pfad(*vorgabe);
    // With an error code the checks below answer false for a path that cannot be examined, instead
    // of throwing inside main-thread work.
    std::error_code ignored;
    if (std::filesystem::is_directory(pfad, ignored)) {
        gtk_file_chooser_set_current_folder(chooser, pfad.c_str());
        return;
    }
    // For "/home/a/list.txt" the folder becomes "/home/a". Saving then prefills "list.txt" whether
    // or not it exists; opening selects the file only if it is there.
    if (pfad.has_parent_path() && std::filesystem::is_directory(pfad.parent_path(), ignored))
        gtk_file_chooser_set_current_folder(chooser, pfad.parent_path().c_str());
    if (speichern)
        gtk_file_chooser_set_current_name(chooser, pfad.filename().c_str());
    else if (std::filesystem::exists(pfad, ignored))
        gtk_file_chooser_set_filename(chooser, pfad.c_str());
}

std::vector<std::filesystem::path> gewaehlt(GtkFileChooser* chooser)
{
    std::vector<std::filesystem::path> pfade;
    // GTK hands over both the list and its strings: each name is freed once copied into a path,
    // the list nodes after the loop.
    GSList* namen = gtk_file_chooser_get_filenames(chooser);
    for (GSList* n = namen; n != nullptr; n = n->next) {
        pfade.emplace_back(static_cast<char const*>(n->data));
        g_free(n->data);
    }
    g_slist_free(namen);
    return pfade;
}

// Shows `dialog` and completes `done` with `answer(response)` once the user has answered; the dialog goes. A
// dialog destroyed without an answer (its parent went away) completes as if it had been closed.
template<class T, class Answer>
void zeigen(GtkWidget* dialog, main_thread::Done<T> done, Answer answer)
{
    // The state of one open dialog. It is heap-allocated because zeigen returns as soon as the
    // dialog is shown, long before the user answers.
    struct Warten {
        main_thread::Done<T> done;
        Answer answer;
        bool fertig = false;

        void beenden(GtkDialog* d, gint response)
        {
            // Destroying the dialog after a response emits "destroy", which leads here a second
            // time; the flag keeps `done` from being called twice.
            if (fertig)
                return;
            fertig = true;
            done(answer(d, response));
        }
    };
    auto* warten = new Warten { std::move(done), std::move(answer) };
    // The dialog owns the state and deletes it when it is finalised, which comes after "destroy",
    // so both handlers below can still use it.
    g_object_set_data_full(G_OBJECT(dialog), "quonda-warten", warten,
        [](gpointer data) { delete static_cast<Warten*>(data); });
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
        // The answer is read before the widget is destroyed, since the choosers take the file
        // names from the living dialog.
        static_cast<Warten*>(data)->beenden(d, response);
        gtk_widget_destroy(GTK_WIDGET(d));
    }), warten);
    g_signal_connect(dialog, "destroy", G_CALLBACK(+[](GtkWidget* d, gpointer data) {
        // Does nothing after a response; otherwise it reports the same response as the window's
        // close button.
        static_cast<Warten*>(data)->beenden(GTK_DIALOG(d), GTK_RESPONSE_DELETE_EVENT);
    }), warten);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_widget_show(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
}

// A label of the page's own, shown as written: GTK would take "_" for a mnemonic.
std::string wie_geschrieben(std::string const& label)
{
    std::string text;
    for (char c : label) {
        text += c;
        // "save_as" becomes "save__as", which GTK shows with a single underscore and no shortcut
        // letter.
        if (c == '_')
            text += '_';
    }
    return text;
}

} // namespace

// Works byte by byte: letters become a two-case set, glob characters a set of one so that they
// stand for themselves, and the rest is copied. "7z" gives "*.7[zZ]", and "a*" gives "*.[aA][*]".
std::string muster_fuer(std::string_view extension)
{
    std::string muster = "*.";
    for (char c : extension) {
        // The character functions are undefined for negative values, which a plain char can hold
        // for bytes above 127.
        auto const u = static_cast<unsigned char>(c);
        if (std::isalpha(u)) {
            muster += '[';
            muster += static_cast<char>(std::tolower(u));
            muster += static_cast<char>(std::toupper(u));
            muster += ']';
        } else if (c == '*' || c == '?' || c == '[' || c == ']') {
            muster += '[';
            muster += c;
            muster += ']';
        } else {
            muster += c;
        }
    }
    return muster;
}

Result<std::vector<std::filesystem::path>> GtkDialogs::open(std::string_view window, OpenDialog const& dialog)
{
    using Pfade = std::vector<std::filesystem::path>;
    // The label and the options are captured as copies, so the work does not lean on the caller's
    // string view or reference.
    return main_thread::await<Pfade>([this, label = std::string(window), dialog](main_thread::Done<Pfade> done) {
        auto const aktion = dialog.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
        // The button list is variadic, pairs of label and response ended by the null pointer. The
        // underscores here are wanted: they mark the mnemonics.
        GtkWidget* widget = gtk_file_chooser_dialog_new(dialog.title ? dialog.title->c_str() : nullptr,
            eltern(windows_, label), aktion, "_Abbrechen", GTK_RESPONSE_CANCEL,
            dialog.directory ? "_Auswählen" : "_Öffnen", GTK_RESPONSE_ACCEPT, nullptr);
        auto* chooser = GTK_FILE_CHOOSER(widget);
        gtk_file_chooser_set_select_multiple(chooser, dialog.multiple ? TRUE : FALSE);
        filter_setzen(chooser, dialog.filters);
        vorgabe_setzen(chooser, dialog.default_path, false);
        zeigen<Pfade>(widget, std::move(done), [](GtkDialog* d, gint response) -> Result<Pfade> {
            // Cancel, the close button and a destroyed dialog all end here, as a success with an
            // empty list.
            if (response != GTK_RESPONSE_ACCEPT)
                return Pfade {};
            return gewaehlt(GTK_FILE_CHOOSER(d));
        });
    });
}

Result<std::optional<std::filesystem::path>> GtkDialogs::save(std::string_view window, SaveDialog const& dialog)
{
    using Pfad = std::optional<std::filesystem::path>;
    return main_thread::await<Pfad>([this, label = std::string(window), dialog](main_thread::Done<Pfad> done) {
        GtkWidget* widget = gtk_file_chooser_dialog_new(dialog.title ? dialog.title->c_str() : nullptr,
            eltern(windows_, label), GTK_FILE_CHOOSER_ACTION_SAVE, "_Abbrechen", GTK_RESPONSE_CANCEL, "_Speichern",
            GTK_RESPONSE_ACCEPT, nullptr);
        auto* chooser = GTK_FILE_CHOOSER(widget);
        // GTK itself asks before an existing file is chosen, so an accepted response already
        // includes the user's consent to overwrite.
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        filter_setzen(chooser, dialog.filters);
        vorgabe_setzen(chooser, dialog.default_path, true);
        zeigen<Pfad>(widget, std::move(done), [](GtkDialog* d, gint response) -> Result<Pfad> {
            if (response != GTK_RESPONSE_ACCEPT)
                return Pfad {};
            GText name(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d)));
            // GTK has no file name when the choice has no local path; that is answered like a
            // cancelled dialog.
            if (!name)
                return Pfad {};
            return Pfad(std::filesystem::path(name.get()));
        });
    });
}

Result<MessageAnswer> GtkDialogs::message(std::string_view window, MessageDialog const& dialog)
{
    return main_thread::await<MessageAnswer>([this, label = std::string(window), dialog](
                                                 main_thread::Done<MessageAnswer> done) {
        GtkMessageType const art = dialog.kind == MessageKind::Error ? GTK_MESSAGE_ERROR
            : dialog.kind == MessageKind::Warning                    ? GTK_MESSAGE_WARNING
                                                                     : GTK_MESSAGE_INFO;
        // The text goes through "%s" so that a percent sign in it is not read as a format.
        // Destroying the parent also destroys the box, which zeigen then reports as closed.
        GtkWidget* widget = gtk_message_dialog_new(eltern(windows_, label), GTK_DIALOG_DESTROY_WITH_PARENT, art,
            GTK_BUTTONS_NONE, "%s", dialog.message.c_str());
        if (dialog.title)
            gtk_window_set_title(GTK_WINDOW(widget), dialog.title->c_str());
        // Without a cancel label the box has just the OK button, and dismissing it then gives
        // Closed.
        if (dialog.cancel_label)
            gtk_dialog_add_button(GTK_DIALOG(widget), wie_geschrieben(*dialog.cancel_label).c_str(),
                GTK_RESPONSE_CANCEL);
        gtk_dialog_add_button(GTK_DIALOG(widget), wie_geschrieben(dialog.ok_label).c_str(), GTK_RESPONSE_OK);
        // Makes OK the button that Enter activates.
        gtk_dialog_set_default_response(GTK_DIALOG(widget), GTK_RESPONSE_OK);
        zeigen<MessageAnswer>(widget, std::move(done), [](GtkDialog*, gint response) -> Result<MessageAnswer> {
            if (response == GTK_RESPONSE_OK)
                return MessageAnswer::Ok;
            if (response == GTK_RESPONSE_CANCEL)
                return MessageAnswer::Cancel;
            return MessageAnswer::Closed;
        });
    });
}

} // namespace quonda_ai_lib::platform::gtk
