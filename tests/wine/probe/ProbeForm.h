// The probe's commands for a dialog-like window found by its caption (the
// settings window): what it looks like, its child controls, and working
// them from outside as a user would. Controls are named by their place among
// the window's children in z-order (creation order, the tab order), from 1.
//
//   probe form-wait CAPTION [MS]         wait until a visible window of that caption exists
//   probe form-wait-hidden CAPTION [MS]  wait until it is hidden or gone
//   probe form-info CAPTION              place, size, styles, owner, colour, focus
//   probe form-controls CAPTION          the child controls, one a line
//   probe form-track CAPTION N POS       move the N-th track bar to POS as a drag does
//                                        (TBM_SETPOS, then WM_HSCROLL thumb-track and
//                                        end-track to the window); prints the new
//                                        position and whether a wipe strip is up
//   probe form-click CAPTION TEXT        BM_CLICK the button or check box captioned TEXT
//   probe form-close CAPTION             the system menu's Close (WM_SYSCOMMAND SC_CLOSE)
//   probe form-fit CAPTION FACE PX [bold] whether each caption fits its control, measured
//                                        in that font (PX pixels high)
//   probe form-thumbs CAPTION            where each track bar's thumb is seen on the screen
//   probe form-wipe-watch CAPTION [MS]   how many of the window's pixels the next wipe
//                                        strip changes while it passes
#pragma once

namespace probe {

// Runs the command when it is one of these; *rc gets its exit code.
bool RunFormCommand(int argc, char** argv, int* rc);

}  // namespace probe
