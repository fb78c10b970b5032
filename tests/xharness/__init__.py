"""Drive a program as a user meets it: in a private X server, with real input.

One package, one module per responsibility:

  geometry   Rect, a rectangle in pixels
  server     XServer, SessionBus, Session (a private desktop), ServerRecord
             (a detached server, stopped only once identified beyond doubt)
  program    launch(argv, env) -> Program (.wait, .running, .stdout,
             .stderr, .close), describe_status(status)
  window     Window, find_windows, wait_for_window, window_title,
             window_pid, wm_protocols, client_geometry, frame_geometry,
             work_area, grab, ping, wait_for_program, settle,
             wait_for_state, Pace, PACES, pace_of_run, NotAnswering, StillPainting,
             StateNotShown, wait_for_frame, window_manager_running,
             wait_for_window_manager, running(...),
             request_close
  input      click, move_pointer, wheel, wheel_turns, focus, press_keys, and
             the same on screen coordinates (click_on_screen, wheel_on_screen,
             wheel_turns_on_screen, type_keys)
  pictures   grab_screen (in the byte order the X server reports),
             load_picture, compare_region, black_region_fault,
             count_differing, difference, save_image

Every wait has a timeout and every failure raises HarnessError with a
sentence that says what was expected and what was found, so a test that
fails tells the reader what the user would have seen.

Needs python3-xlib and python3-pil, Xvfb and xdotool, and dbus-daemon for the
session bus. The names below are the package's whole interface.
"""

from .errors import DEFAULT_TIMEOUT, POLL_INTERVAL, HarnessError
from .geometry import Rect
from .input import (KEY_DELAY_MS, click, click_on_screen, focus, move_pointer, move_pointer_on_screen,
                    press_keys, type_keys, wheel, wheel_on_screen, wheel_turns,
                    wheel_turns_on_screen, xdotool)
from .pictures import (black_region_fault, compare_region, count_differing, difference,
                       grab_screen, load_picture, pixel_layout, save_image)
from .program import Program, describe_status, launch
from .server import (PASSED_THROUGH, SCREEN_DPI, SCREEN_HEIGHT, SCREEN_WIDTH, ServerRecord,
                     Session, SessionBus, XServer, process_start_time, read_display_number)
from .window import (DEFAULT_PACE, PACES, NotAnswering, Pace, StateNotShown, StillPainting,
                     pace_of_run,
                     Window, client_geometry, find_windows, frame_geometry, grab, ping,
                     request_close, running, settle, wait_for_frame, wait_for_program,
                     wait_for_state, wait_for_window, wait_for_window_manager,
                     window_manager_running, window_pid, window_title, wm_protocols, work_area)
