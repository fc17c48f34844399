// The dialogs on GTK, answered the way a user would: each is modal to the calling window, and the page gets
// the pressed button's label or the chosen path.
#include "desktop.hpp"
#include "platform/gtk/drag_drop.hpp"
#include "platform/gtk/gtk_dialogs.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace quonda_ai_lib::testing {
namespace {

// The visible dialog of that type, once there is one.
GtkWidget* offener_dialog(GType typ)
{
    // The loop does not stop at a match, so with several visible dialogs of the type the last one
    // in GTK's list wins. Hidden toplevels stay in that list too, which is why visibility is
    // tested; null means the caller has to go on pumping.
    GtkWidget* gefunden = nullptr;
    GList* fenster = gtk_window_list_toplevels();
    for (GList* f = fenster; f != nullptr; f = f->next) {
        if (G_TYPE_CHECK_INSTANCE_TYPE(f->data, typ) && gtk_widget_get_visible(GTK_WIDGET(f->data)))
            gefunden = GTK_WIDGET(f->data);
    }
    // GTK hands over the list but not the windows in it, so only the list cells are freed.
    g_list_free(fenster);
    return gefunden;
}

// The labels of the OK and the cancel button; empty for a missing one.
std::vector<std::string> knoepfe(GtkWidget* dialog)
{
    std::vector<std::string> labels;
    for (gint response : { GTK_RESPONSE_OK, GTK_RESPONSE_CANCEL }) {
        // GTK returns null when no button carries the response, and the empty label keeps the
        // result at two entries, OK first.
        GtkWidget* knopf = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response);
        labels.emplace_back(knopf != nullptr ? gtk_button_get_label(GTK_BUTTON(knopf)) : "");
    }
    return labels;
}

TEST(Dialogs, MessageBoxAnswersThePressedButtonsLabel)
{
    Desktop desktop({ .dancer_seite = "probe.html" });
    struct Case {
        char const* what;
        gint response;
        char const* answer;
    };
    Case const cases[] = {
        { "the OK button", GTK_RESPONSE_OK, "Ja_gern" },
        { "the cancel button", GTK_RESPONSE_CANCEL, "Nein" },
        { "closing the box counts as cancel", GTK_RESPONSE_DELETE_EVENT, "Nein" },
        { "a box destroyed without an answer counts as closed", GTK_RESPONSE_NONE, "Nein" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto answer = desktop.start("plugin:dialog|message",
            { { "message", "Weiter?" }, { "title", "Frage" }, { "okLabel", "Ja_gern" }, { "cancelLabel", "Nein" } });
        GtkWidget* box = nullptr;
        // The check assigns and tests in one go: a null pointer keeps the pumping going, and the
        // found dialog stays in box for the checks below.
        ASSERT_TRUE(desktop.pumpen_bis([&] { return (box = offener_dialog(GTK_TYPE_MESSAGE_DIALOG)); }));
        EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(box)), "Frage");
        EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(box)), desktop.dancer().window());
        EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(box)));
        // The page's labels as written, the underscore no mnemonic.
        EXPECT_EQ(knoepfe(box), (std::vector<std::string> { "Ja__gern", "Nein" }));
        // GTK_RESPONSE_NONE is never sent here. It only selects the branch that destroys the box,
        // so the command has to answer without any response from a button.
        if (c.response == GTK_RESPONSE_NONE)
            gtk_widget_destroy(box);
        else
            gtk_dialog_response(GTK_DIALOG(box), c.response);
        auto got = desktop.answer(answer);
        ASSERT_TRUE(got) << got.error();
        EXPECT_EQ(*got, c.answer);
    }
}

TEST(Dialogs, FileChoosersAnswerTheChosenPathOrNull)
{
    Desktop desktop({ .dancer_seite = "probe.html" });
    auto const datei = desktop.home() / "bild.png";
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // chooser reads the folder.
    std::ofstream(datei) << "png";
    struct Case {
        char const* what;
        char const* command;
        json options;
        gint response;
        // Holds either a path as a JSON string or null, so one comparison serves both the accepted
        // and the cancelled cases.
        ordered_json answer;
    };
    Case const cases[] = {
        { "open preselects the default file", "plugin:dialog|open",
            { { "defaultPath", datei.string() },
                { "filters", { { { "name", "Bilder" }, { "extensions", { "png" } } } } } },
            GTK_RESPONSE_ACCEPT, datei.string() },
        { "save names the file in the default folder", "plugin:dialog|save",
            { { "defaultPath", (desktop.home() / "neu.txt").string() } }, GTK_RESPONSE_ACCEPT,
            (desktop.home() / "neu.txt").string() },
        { "a cancelled chooser answers null", "plugin:dialog|open", json::object(), GTK_RESPONSE_CANCEL, nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto answer = desktop.start(c.command, { { "options", c.options } });
        GtkWidget* chooser = nullptr;
        ASSERT_TRUE(desktop.pumpen_bis([&] {
            return (chooser = offener_dialog(GTK_TYPE_FILE_CHOOSER_DIALOG));
        }));
        EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(chooser)), desktop.dancer().window());
        // The chooser reads its folder in the background before the default file is selected.
        ASSERT_TRUE(desktop.pumpen_bis([&] {
            // GTK returns a new string, or null while nothing is selected, so name is tested
            // before it is compared.
            platform::gtk::GText name(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser)));
            // Only an accepted chooser has to show the expected path first, because accepting
            // earlier could answer without it. The cancelled case passes at once.
            return c.response != GTK_RESPONSE_ACCEPT || (name && ordered_json(name.get()) == c.answer);
        }, 5s));
        gtk_dialog_response(GTK_DIALOG(chooser), c.response);
        auto got = desktop.answer(answer);
        ASSERT_TRUE(got) << got.error();
        EXPECT_EQ(*got, c.answer);
    }
}

TEST(Dialogs, FilterPatternsMatchEveryCase)
{
    struct Case {
        char const* what;
        char const* extension;
        char const* pattern;
    };
    // A letter becomes a bracket with both cases, so "png" also finds "BILD.PNG". A bare * or ?
    // would match other characters, while in brackets it stands for itself.
    Case const cases[] = {
        { "letters in both cases", "png", "*.[pP][nN][gG]" },
        { "digits stay", "mp4", "*.[mM][pP]4" },
        { "glob characters are taken literally", "a*?", "*.[aA][*][?]" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::gtk::muster_fuer(c.extension), c.pattern);
    }
}

TEST(Dialogs, DroppedUrisBecomeLocalPaths)
{
    // The list ends with null, as GTK's URI lists do. "%20" decodes to a space and "%C3%BC" to the
    // two UTF-8 bytes of "ü"; the https entry has no local path and is left out, and the others
    // keep their order.
    char const* uris[] = { "file:///tmp/a%20b.png", "https://example.org/x.png", "file:///home/%C3%BC.txt", nullptr };
    EXPECT_EQ(platform::gtk::pfade_aus_uris(uris), (std::vector<std::string> { "/tmp/a b.png", "/home/ü.txt" }));
}

} // namespace
} // namespace quonda_ai_lib::testing
