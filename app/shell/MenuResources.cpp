/*
 * Holds the program's menus and toolbars as constant tables and cuts command strings into prompt,
 * tooltip and button label. Three small helpers build the menu items, which nest into trees by
 * value. Each table is a static local, filled on the first call of its getter and handed out by
 * const reference, so callers share one copy that lasts for the program's life. The text functions
 * keep nothing: they register the shell strings, load the command's string by id and split it at
 * line breaks. Command ids are the link between the tables and those strings.
 */
#include "app/shell/MenuResources.h"

#include "app/shell/ShellStrings.h"
#include "platform/StringTable.h"

namespace {

// The text is stored as written: '&' marks the mnemonic, "&&" a literal ampersand, and a tab parts
// the label from the key name. The key name is only text here; changing it binds no shortcut.
tagMenuItem Item(UINT id, const char* text) { return {id, text, {}}; }
// The children must not be empty: with id 0 and no children the item would read as a separator.
tagMenuItem Popup(const char* text, std::vector<tagMenuItem> children) { return {0, text, std::move(children)}; }
tagMenuItem Separator() { return {}; }

// Ids need not be unique in this tree: 32862 stands behind the four "Other..." entries of the
// Format popups and behind its "Properties..." as well. A search by id therefore finds several
// items, and a change to that command's state concerns all of them. Some commands also recur in
// the status and context menus below, with their texts written out again, so a renamed command has
// to be changed in each table.
std::vector<tagMenuItem> BuildMainMenu()
{
    return {
        Popup("&File", {Item(57600, "&New...\tCtrl+N"), Item(57601, "&Open...\tCtrl+O"), Item(57603, "&Save\tCtrl+S"),
                        Item(57604, "Save &As..."), Separator(), Item(32784, "I&mport..."),
                        Popup("Scann&er", {Item(32785, "&Select Source..."), Item(32786, "&Acquire...")}), Separator(),
                        Item(32787, "&Cutting...\tCtrl+P"), Item(32788, "Cutting Previe&w"),
                        Item(32789, "Cuttin&g Setup..."), Separator(), Item(33095, "Print && C&ut"),
                        Item(57607, "&Print..."), Item(33096, "Printing Setup..."), Item(57609, "Print Pre&view"),
                        Item(57606, "Set up the printer..."), Separator(), Item(33111, "Ti&ling..."),
                        Item(32794, "Pre&ferences..."), Separator(), Item(57616, "Recent File"), Separator(),
                        Item(57665, "E&xit")}),
        Popup("&Edit", {Item(57643, "&Undo\tCtrl+Z"), Item(57644, "&Redo\tCtrl+Y"), Separator(),
                        Item(57635, "Cu&t\tCtrl+X"), Item(57634, "&Copy\tCtrl+C"), Item(57637, "&Paste\tCtrl+V"),
                        Item(57632, "&Delete\tDel"), Separator(), Item(32800, "&Multiple Copy..."), Separator(),
                        Item(57642, "Select &All\tCtrl+A")}),
        Popup("&View",
              {Item(32816, "&Fit To Screen"), Item(32817, "View &All"), Separator(), Item(32818, "Cutting &Lines"),
               Item(33154, "&Perforated Cut Lines"), Item(32819, "&Image"), Separator(),
               Popup("&Toolbar", {Item(59392, "&Standard"), Item(32820, "&Object")}), Item(59393, "&Status Bar"),
               Item(32821, "S&ymbol"),
               Popup("&Grid", {Item(32822, "Show &Grid"), Item(32823, "Sna&p To Grid"), Item(32824, "G&rid Setup...")}),
               Popup("&Docking Panel", {Item(33176, "Size and Shape"), Item(33177, "Position"),
                                        Item(33178, "Line Style and Color"), Item(33179, "Format"),
                                        Item(33180, "Links")})}),
        Popup("Forma&t",
              {Item(32861, "&Font..."),
               Popup("S&tyle", {Item(32833, "&Standard"), Item(32834, "&Bold"), Item(32835, "&Italic"),
                                Item(32836, "Bol&d Italic"), Item(32862, "&Other...")}),
               Popup("Line &Alignment", {Item(32838, "Align &Left"), Item(32839, "&Center"),
                                         Item(32840, "Align &Right"), Item(32841, "&Justify"),
                                         Item(32862, "&Other...")}),
               Popup("&Line Spacing", {Item(32846, "70%"), Item(32847, "80%"), Item(32848, "90%"),
                                       Item(32849, "&100%"), Item(32850, "110%"), Item(32851, "120%"),
                                       Item(32852, "150%"), Item(32862, "&Other...")}),
               Popup("&Character Spacing", {Item(32854, "70%"), Item(32855, "80%"), Item(32856, "90%"),
                                            Item(32857, "&100%"), Item(32858, "120%"), Item(32859, "150%"),
                                            Item(32860, "200%"), Item(32862, "&Other...")}),
               Separator(), Item(32862, "&Properties...")}),
        Popup("&Object",
              {Item(32880, "&Convert to Polyline"), Item(32881, "&Integrate Polylines"),
               Item(32882, "&Break Polyline"),
               Popup("&Anchor Point",
                     {Item(32885, "&Insert\tIns"), Item(32886, "&Delete\tDel"), Item(32887, "Divid&e\tAlt+Del"),
                      Item(32888, "Sna&p to Nearest Point"), Item(32892, "Connect\tCtrl+J"),
                      Item(32883, "Make &Curve Polyline"), Item(32890, "&Free Handles"),
                      Item(32884, "Delete &Handle"), Item(32889, "Se&lect Segment")}),
               Popup("&Shaping", {Item(33140, "&Weld"), Item(33141, "&Minus"), Item(33142, "&Overlap")}),
               Popup("&Group", {Item(33128, "&Group"), Item(33129, "&Ungroup")}), Item(33097, "C&lose"),
               Item(33108, "Offse&t..."), Item(32928, "Image O&utline..."), Item(33173, "&Weeding..."),
               Popup("Ali&gn", {Item(32896, "Align &Left"), Item(32897, "&Center"), Item(32898, "Align &Right"),
                                Item(32899, "Align &Top"), Item(32900, "Ce&nter"), Item(32901, "Align &Bottom"),
                                Separator(), Item(32902, "&Horizontal Spacing..."),
                                Item(32903, "Vertical &Spacing...")}),
               Item(33094, "Move to &Origin"), Item(32912, "&Mirror"), Item(33102, "Add S&ymbol..."),
               Item(32930, "Move to &Front"), Item(32931, "Move to Bac&k"), Separator(),
               Item(32914, "&Properties...\tAlt+Enter")}),
        Popup("&Help", {Item(32944, "&Contents"), Separator(), Item(57664, "&About Vantrelia...")}),
    };
}

// Returns the part with the given zero-based index of a command's string, whose parts are
// separated by line breaks. For "Save the file\nSave", index 0 gives "Save the file" and index 1
// gives "Save".
std::string Part(UINT id, int index)
{
    // Registration has to come before LoadString; repeating it on each call is harmless because
    // later calls do nothing.
    RegisterShellStrings();
    const std::string s = LoadString(id);
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        std::size_t nl = s.find('\n', start);
        // The string has fewer parts than asked for, so the result is empty rather than the last
        // part found.
        if (nl == std::string::npos)
            return {};
        start = nl + 1;
    }
    // For the last part find returns npos, and npos - start is still at least the length left, so
    // substr stops at the end of the string. start is at most the string's size, which substr
    // accepts, so a string ending in a line break yields an empty last part.
    return s.substr(start, s.find('\n', start) - start);
}

}  // namespace

const std::vector<tagMenuItem>& GetMainMenu()
{
    // Built once, on the first call; the reference stays valid and later calls return the same
    // object.
    static const std::vector<tagMenuItem> menu = BuildMainMenu();
    return menu;
}

// The two popups are told apart by their position, so their order must stay. Their commands carry
// the same ids as in the main menu, except for View Origin and the fixed zoom steps, which are
// found only here.
const std::vector<tagMenuItem>& GetStatusPopupMenu()
{
    static const std::vector<tagMenuItem> menu = {
        Popup("&Grid", {Item(32822, "Show &Grid"), Item(32823, "Sna&p To Grid"), Item(32824, "G&rid Setup...")}),
        Popup("&Zoom", {Item(32816, "&Fit To Screen"), Item(32817, "View &All"), Item(33093, "View &Origin"),
                        Separator(), Item(33024, "50%"), Item(33025, "100%"), Item(33026, "200%"),
                        Item(33027, "300%"), Item(33028, "400%"), Item(33029, "800%")}),
    };
    return menu;
}

const std::vector<tagMenuItem>& GetViewContextMenu(int popup)
{
    static const std::vector<tagMenuItem> multi = {
        Item(57635, "Cu&t"),         Item(57634, "&Copy"),   Item(57632, "&Delete"),
        Separator(),                 Item(32800, "&Multiple Copy..."),
        Separator(),                 Item(33128, "&Group"), Item(33129, "&Ungroup"),
        Separator(),                 Item(33102, "Add S&ymbol..."),
        Separator(),                 Item(32914, "&Properties...\tAlt+Enter"),
    };
    static const std::vector<tagMenuItem> none = {Item(57637, "&Paste")};
    static const std::vector<tagMenuItem> empty;
    // An index other than 1 or 2, 0 included, gives the empty menu, so the caller has a valid
    // reference in every case.
    return popup == 1 ? multi : (popup == 2 ? none : empty);
}

const std::vector<tagMenuItem>& GetSymbolContextMenu()
{
    static const std::vector<tagMenuItem> menu = {
        Item(33098, "&Insert Symbol"), Item(33104, "&Rename Symbol\tF2"), Item(33103, "&Delete Symbol"), Separator(),
        Popup("&Arrange", {Item(33105, "&Name"), Item(33106, "&Date")}),
    };
    return menu;
}

// Each command on this bar is also in the main menu under the same id. The zeros split the bar
// into groups, and the order of the list is the order of the buttons.
const std::vector<UINT>& GetStandardToolbar()
{
    static const std::vector<UINT> bar = {57600, 57601, 57603, 32784, 0,     32787, 57607, 0,     57643, 57644, 0,
                                          57635, 57634, 57637, 0,     32816, 0,     33094, 0,     32821, 32914};
    return bar;
}

// These ids occur in none of the menus above, so a command dropped from this list can no longer be
// reached through the tables here.
const std::vector<UINT>& GetObjectToolbar()
{
    static const std::vector<UINT> bar = {32769, 32770, 32778, 0,     32771, 32772, 32773,
                                          32774, 32775, 32776, 32777, 32779, 33153};
    return bar;
}

// Searches from the end, unlike the prompt and the tooltip, which count parts from the start. With
// three parts "a\nb\nc" the label is "c"; with two parts "a\nb" it is "b", the same part the
// tooltip uses.
std::string GetToolbarLabel(UINT id)
{
    RegisterShellStrings();
    const std::string s = LoadString(id);
    const std::size_t nl = s.rfind('\n');
    return nl == std::string::npos ? std::string() : s.substr(nl + 1);
}

std::string GetCommandPrompt(UINT id) { return Part(id, 0); }
std::string GetCommandTooltip(UINT id)
{
    // "&&" is a literal ampersand, as in the menu texts.
    std::string tip = Part(id, 1);
    // The search resumes one past the ampersand that was kept, so each pair shrinks only once:
    // "Print && Cut" becomes "Print & Cut", and "&&&&" becomes "&&" instead of collapsing to a
    // single one.
    for (std::size_t at = tip.find("&&"); at != std::string::npos; at = tip.find("&&", at + 1)) tip.erase(at, 1);
    return tip;
}
