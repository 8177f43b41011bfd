# The sanitizers' settings for a run in build-asan/ (sourced). A fault of either stops the program with its stack.
# Leaks are not counted: the libraries we link (fontconfig, the web engine) keep memory to the end on purpose, and
# a leak costs no data.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
