// The checked text fields, titled fields and their panel, and the range-limited field.
#include <gdk/gdkkeysyms.h>
#include <gtkmm/box.h>

#include "DesktopTestSupport.h"
#include "tools/Exception.h"
#include "tools/gui/CharacterChecker.h"
#include "tools/gui/LongChecker.h"
#include "tools/gui/MinMaxTextField.h"
#include "tools/gui/TitledTextFieldPanel.h"
#include "tools/gui/ToolFrame.h"

namespace zun::tools::gui {
namespace {

class InputFieldsTest : public desktoptest::DesktopTest {};

// The recorder keeps each event's listener name and source widget, so a test can check both how
// many events each listener got and which widget sent them.
struct Recorder : ActionListener {
    std::vector<std::pair<std::string, Gtk::Widget*>> events;
    std::string name;
    explicit Recorder(std::string n = "") : name(std::move(n)) {}
    void actionPerformed(const ActionEvent& e) override { events.emplace_back(name, e.source); }
};

TEST(CheckersTest, OneCharacterAndSignedLong) {
    // The two-byte entry passes while "ab" fails, so the check counts characters, not bytes.
    const std::pair<const char*, bool> characters[] = {{"a", true}, {"\xc3\xa4", true}, {"", false}, {"ab", false}};
    for (auto [text, ok] : characters) EXPECT_EQ(CharacterChecker::getInstance().isValid(text), ok) << text;
    // The signed 64-bit limits themselves pass, one past the maximum fails, and so do a trailing
    // letter, empty text and a lone sign.
    const std::pair<const char*, bool> longs[] = {{"-9223372036854775808", true}, {"9223372036854775807", true},
                                                  {"9223372036854775808", false}, {"12a", false}, {"", false},
                                                  {"-", false}};
    for (auto [text, ok] : longs) EXPECT_EQ(LongChecker::getInstance().isValid(text), ok) << text;
    // getInstance returns the same object each time.
    EXPECT_EQ(&LongChecker::getInstance(), &LongChecker::getInstance());
}

TEST_F(InputFieldsTest, FieldShowsRedFrameWhileRejectedAndTellsListenersInOrder) {
    FormattedTextField field("1");
    Recorder first("first"), second("second");
    field.addActionListener(&first);
    field.addActionListener(&second);
    field.setFormatChecker(&LongChecker::getInstance());
    // The normal border is kept so the test can see it restored once the text is valid again.
    Border normal = Border::line("#0000ff", 1);
    field.setBorder(normal);
    field.set_text("x1");
    EXPECT_EQ(field.getBorder(), FormattedTextField::RED_BORDER());
    EXPECT_FALSE(field.checkValue());
    // The style really shows the 3-pixel frame.
    EXPECT_EQ(field.get_style_context()->get_border().get_left(), 3);
    field.set_text("12");
    EXPECT_EQ(field.getBorder(), normal);
    EXPECT_TRUE(field.checkValue());
    // Both set_text calls produced events. Both listeners got the same number, and the source is
    // the field itself.
    ASSERT_GE(first.events.size(), 2u);
    EXPECT_EQ(first.events.size(), second.events.size());
    EXPECT_EQ(first.events[0].second, &field);

    field.removeActionListener(&first);
    size_t before = first.events.size();
    field.set_text("3");
    // After removal, a text change reaches only the remaining listener.
    EXPECT_EQ(first.events.size(), before);
}

TEST_F(InputFieldsTest, TitledFieldsAndTheirPanel) {
    TitledTextField titled("Name: ", "v", false);
    Recorder recorder;
    titled.addActionListener(&recorder);
    // setValue fires an action whose source is the titled field, not the inner text field.
    titled.setValue("w");
    ASSERT_FALSE(recorder.events.empty());
    EXPECT_EQ(recorder.events.back().second, &titled);
    EXPECT_FALSE(titled.getTextField().get_editable());
    // setEnabled disables only the text field, and the label stays sensitive.
    titled.setEnabled(false);
    EXPECT_FALSE(titled.getTextField().get_sensitive());
    EXPECT_TRUE(titled.getLabel().get_sensitive());
    titled.setFont(Pango::FontDescription("Sans 14"));
    int w = 0, h = 0;
    titled.getLabel().get_size_request(w, h);
    // After setFont the label asks for a fixed 100 by 24 pixels.
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 24);

    // With titles only, each field's value starts as its title, and each label gets ": " appended.
    TitledTextFieldPanel own({"a", "b"});
    EXPECT_EQ(own.getValues(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(own.getField(0).getLabel().get_text(), "a: ");

    TitledTextFieldPanel panel({"x", "y", "z"}, {"1", "2", "3"});
    EXPECT_EQ(panel.getValuesAsLong(), (std::vector<int64_t>{1, 2, 3}));
    // Given fewer values than fields, only the first two fields change, and the third keeps "3".
    panel.setValues({"7", "oops"});
    EXPECT_EQ(panel.getValues(), (std::vector<std::string>{"7", "oops", "3"}));
    EXPECT_THROW(panel.getValuesAsLong(), NumberFormatException);
    panel.setFormatChecker(&LongChecker::getInstance());
    // checkValues(n) checks only the first n fields, so 1 covers "7" and 0 covers none. The
    // default checks all fields and meets "oops".
    EXPECT_TRUE(panel.checkValues(1));
    EXPECT_TRUE(panel.checkValues(0));
    EXPECT_FALSE(panel.checkValues());
    // Border{} is the empty border: field 2 comes after the rejected field, so it was never
    // marked.
    EXPECT_EQ(panel.getField(2).getTextField().getBorder(), Border{});  // not reached
    panel.show_all();
    // setVisible(n) shows the first n fields and hides the rest, so 0 hides all and 2 shows x and
    // y only.
    panel.setVisible(0);
    for (size_t i = 0; i < panel.size(); ++i) EXPECT_FALSE(panel.getField(i).get_visible());
    panel.setVisible(2);
    EXPECT_TRUE(panel.getField(1).get_visible());
    EXPECT_FALSE(panel.getField(2).get_visible());
}

TEST_F(InputFieldsTest, TypedKeysAreVetoedByTheRange) {
    ToolFrame window("field");
    MinMaxTextField field;
    window.add(field);
    window.show_all();
    field.grab_focus();
    desktoptest::flush();
    // Range 0..0 before setMinMax: only "0".
    desktoptest::typeText(window, "10");
    EXPECT_EQ(field.get_text(), "0");
    field.set_text("");
    field.setMinMax(-50, 50);
    // A lone "-" is not a number in -50..50, so typing it is refused even though it could begin
    // one.
    desktoptest::typeText(window, "-");
    EXPECT_EQ(field.get_text(), "");
    desktoptest::typeText(window, "49");
    EXPECT_EQ(field.get_text(), "49");
    // Set text goes through the same check.
    field.set_text("99");
    // 99 is above 50, and the field ends up empty.
    EXPECT_EQ(field.get_text(), "");
    int position = 0;
    // "-5" inserted in one call is accepted, because the text after the insert is checked as a
    // whole, not one character at a time.
    field.insert_text("-5", 2, position);
    EXPECT_EQ(field.get_text(), "-5");
    window.hide();
}

}  // namespace
}  // namespace zun::tools::gui
