// The toolbar's help button: the About box, and the help file at its contents.
#include "about/about_box.h"
#include "about/help_viewer.h"
#include "app/form1.h"

namespace tandrel {

void TForm1::HelpBtnMouseUp(Object*, MouseButton button, ShiftState, int, int)
{
    // The pointer's position is not examined: a press that moves off the button still counts.
    if (button == MouseButton::right) {
        showHelpContents(*this);
        return;
    }
    if (showAboutBoxModal() == mrYes)
        showHelpContents(*this);
}

} // namespace tandrel
