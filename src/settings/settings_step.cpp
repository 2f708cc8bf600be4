// Window placement and recent folders across runs. Until the settings file is read and
// written, start-up places the window as a first start without a settings file does.
#include "app/form1.h"

namespace tandrel {

void TForm1::settingsStep()
{
    setOuterBounds(QRect(0, 0, 560, 204));
}

void TForm1::FormClose(QObject*)
{
}

} // namespace tandrel
