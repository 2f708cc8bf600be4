/*
 * Draws and runs a flat push button as a window class of its own, with a picture that can have a
 * second look for the disabled state. makeButton creates the window and hands it a ButtonNative,
 * which buttonProc finds again through the window's user data. handle updates that state and asks
 * for a repaint, and paint draws from it. The SpeedButton methods write into the same
 * ButtonNative. A press lasts from a button going down, through the mouse capture, to the matching
 * release or the loss of the capture.
 */
#include "platform/speed_button.h"

#include "core/error.h"
#include "platform/error_report.h"
#include "platform/win32/control_native.h"
#include "platform/win32/pictures.h"

#include <algorithm>

#include <windowsx.h>

namespace tandrel {

namespace {
constexpr wchar_t className[] = L"TSpeedButton";

// Owns both bitmaps. The window itself keeps a plain pointer to this object in its user data.
struct ButtonNative : Control::Native {
    explicit ButtonNative(HWND made) : Native(made) {}
    ~ButtonNative() override
    {
        DeleteObject(normal);
        DeleteObject(greyed);
    }
    std::function<void()> click;
    SpeedButton::MouseUpHandler mouseUp;
    HBITMAP normal = nullptr;
    // Stays null when the picture holds a single square; paint then uses normal for a disabled
    // button too.
    HBITMAP greyed = nullptr;
    int glyphSide = 0;
    // Set by the first mouse move over the window and cleared by WM_MOUSELEAVE.
    bool hot = false;
    // The mouse button pressed on the button, whose release ends the press.
    UINT pressedWith = 0;
    // Where the pointer was at the last move of a press. It decides the sunken look; the release
    // tests its own position again.
    bool pressedInside = false;
};

// Null until WM_NCCREATE has stored the pointer, and null again once WM_NCDESTROY has cleared it.
ButtonNative* nativeOf(HWND window)
{
    return reinterpret_cast<ButtonNative*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void paint(HWND window, const ButtonNative& button, HDC dc)
{
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    const bool enabled = IsWindowEnabled(window) != FALSE;
    // A left press alone sinks the button. Right and middle presses are followed to their release
    // without a change of look.
    const bool down = enabled && button.pressedWith == WM_LBUTTONUP && button.pressedInside;
    // Flat until the pointer is over it.
    if (down)
        DrawEdge(dc, &client, BDR_SUNKENOUTER, BF_RECT);
    else if (enabled && button.hot)
        DrawEdge(dc, &client, BDR_RAISEDINNER, BF_RECT);
    HBITMAP glyph = !enabled && button.greyed ? button.greyed : button.normal;
    if (!glyph)
        return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, glyph);
    const int side = button.glyphSide;
    const int offset = down ? 1 : 0;
    // Blending uses each pixel's own alpha, so the pixels that setGlyph sets to 0 let the button
    // face show through.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // A 16-pixel glyph in a 24-pixel client area lands at (24 - 16) / 2 = 4, or at 5 while
    // pressed, so that it moves with the sunken edge.
    AlphaBlend(dc, (client.right - side) / 2 + offset, (client.bottom - side) / 2 + offset, side, side,
               memory, 0, 0, side, side, blend);
    // The bitmap outlives this device context, so it is taken out before the context is deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
}

MouseButton buttonOf(UINT release)
{
    switch (release) {
    case WM_LBUTTONUP: return MouseButton::left;
    case WM_RBUTTONUP: return MouseButton::right;
    case WM_MBUTTONUP: return MouseButton::middle;
    default: return MouseButton::other;
    }
}

LRESULT handle(HWND window, ButtonNative& button, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        paint(window, button, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: paint(window, button, reinterpret_cast<HDC>(wParam)); return 0;
    // paint fills the entire client area, so erasing it first would just add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: InvalidateRect(window, nullptr, FALSE); return 0;
    case WM_MOUSEMOVE: {
        // A tracking request yields a single leave message, so a new one is made on the first move
        // after the pointer has come back.
        if (!button.hot) {
            button.hot = true;
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
            TrackMouseEvent(&track);
            InvalidateRect(window, nullptr, FALSE);
        }
        if (button.pressedWith) {
            RECT client;
            GetClientRect(window, &client);
            // During a press the capture brings moves from outside the window as well, with
            // coordinates that may be negative. A repaint is asked for just when the pointer
            // crosses the edge.
            const bool inside = PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
            if (inside != button.pressedInside) {
                button.pressedInside = inside;
                InvalidateRect(window, nullptr, FALSE);
            }
        }
        return 0;
    }
    case WM_MOUSELEAVE:
        button.hot = false;
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    // With CS_DBLCLKS the second press of a quick pair arrives as a double-click message. It
    // counts as an ordinary press, or fast clicking would lose every other click. A further button
    // going down during a press is ignored.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        // No focus is taken: the keyboard stays where the user left it.
        if (!button.pressedWith) {
            const bool left = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
            const bool right = message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK;
            // Kept as the message to wait for: a right press stores WM_RBUTTONUP, so a left
            // release in the meantime does not match and changes nothing.
            button.pressedWith = left ? WM_LBUTTONUP : right ? WM_RBUTTONUP : WM_MBUTTONUP;
            button.pressedInside = true;
            SetCapture(window);
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        // This also drops a release with no press behind it, since pressedWith is 0 then.
        if (message != button.pressedWith)
            return 0;
        const int x = GET_X_LPARAM(lParam);
        const int y = GET_Y_LPARAM(lParam);
        RECT client;
        GetClientRect(window, &client);
        // A click needs a left release inside the button. mouseUp is called for a release of any
        // of the three buttons, outside the button too, and comes before click.
        const bool clicked = message == WM_LBUTTONUP && PtInRect(&client, POINT{x, y});
        // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED
        // to this window at once, and that case must find no press left to cancel.
        button.pressedWith = 0;
        button.pressedInside = false;
        if (GetCapture() == window)
            ReleaseCapture();
        // The button drawn up again first, so that a handler opening a modal window finds
        // it so.
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        // Shift and Ctrl come with the message; Alt has no flag there and is read from the key
        // state, which is negative while the key is down.
        const ShiftState shift{(wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0,
                               GetKeyState(VK_MENU) < 0};
        if (button.mouseUp)
            button.mouseUp(buttonOf(message), shift, x, y);
        if (clicked && button.click)
            button.click();
        return 0;
    }
    // The press ends here without a call to either handler. pressedInside may stay set, as paint
    // reads it together with pressedWith and the next press sets it anew.
    case WM_CAPTURECHANGED:
        if (button.pressedWith) {
            button.pressedWith = 0;
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK buttonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    ButtonNative* button = nativeOf(window);
    if (!button)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // Nothing thrown in a handler goes back into the system's code.
    try {
        return handle(window, *button, message, wParam, lParam);
    } catch (...) {
        reportCurrentError();
        return 0;
    }
}

std::unique_ptr<ButtonNative> makeButton(Control* parent)
{
    // Registered once per process, on the first button. A failure leaves 0 here for good, so later
    // buttons fail as well.
    static const ATOM registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = buttonProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
        windowClass.lpszClassName = className;
        return RegisterClassExW(&windowClass);
    }();
    if (!registered)
        throw Error("The button's window class could not be registered");
    // Made before the window, with a null handle, because its address has to travel through
    // CreateWindowExW to WM_NCCREATE.
    auto native = std::make_unique<ButtonNative>(nullptr);
    HWND parentWindow = windowOf(parent);
    const DWORD style = parentWindow ? WS_CHILD | WS_VISIBLE : WS_POPUP;
    native->window = CreateWindowExW(0, className, L"", style, 0, 0, SpeedButton::side, SpeedButton::side,
                                     parentWindow, nullptr, GetModuleHandleW(nullptr), native.get());
    if (!native->window)
        throw Error("The button's window could not be made");
    return native;
}

ButtonNative& buttonNative(const SpeedButton& button)
{
    return static_cast<ButtonNative&>(button.native());
}
} // namespace

SpeedButton::SpeedButton(Control* parent) : Control(makeButton(parent), parent) {}

// Takes a picture of one or two squares side by side, the normal look first and the disabled one
// after it. A 32 by 16 picture gives normal from columns 0 to 15 and greyed from 16 to 31; a 16 by
// 16 one gives normal alone. A null picture leaves the button without a glyph.
void SpeedButton::setGlyph(const std::string& picture)
{
    ButtonNative& native = buttonNative(*this);
    DeleteObject(native.normal);
    DeleteObject(native.greyed);
    // Reset at once, so that if loading the picture throws, neither paint nor the destructor meets
    // a deleted handle.
    native.normal = native.greyed = nullptr;
    Picture image = programPicture(picture);
    if (!image.isNull()) {
        // The first pixel of the last row names the transparent colour. It is copied out because
        // the loop overwrites that very pixel.
        const std::uint32_t transparent = image.at(0, image.height - 1);
        for (auto& pixel : image.pixels)
            if (pixel == transparent)
                pixel = 0;
        const int glyph = std::min(image.height, image.width);
        const auto half = [&](int left) {
            Picture part{glyph, glyph, {}};
            for (int y = 0; y < glyph; ++y)
                for (int x = 0; x < glyph; ++x)
                    part.pixels.push_back(image.at(left + x, y));
            return pictureBitmap(part);
        };
        native.glyphSide = glyph;
        native.normal = half(0);
        if (image.width >= 2 * glyph)
            native.greyed = half(glyph);
    }
    InvalidateRect(native.window, nullptr, FALSE);
}

std::string SpeedButton::hint() const
{
    return native().hint;
}

void SpeedButton::setOnClick(std::function<void()> handler)
{
    buttonNative(*this).click = std::move(handler);
}

void SpeedButton::setOnMouseUp(MouseUpHandler handler)
{
    buttonNative(*this).mouseUp = std::move(handler);
}

} // namespace tandrel
