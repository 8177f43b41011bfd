# The sanitizers' settings for a run in build-asan/ (sourced). A fault of either stops the program with its stack.
# Two reports are left out, as they come from libraries we link, not from our code: leaks (fontconfig and the web
# engine keep memory to the end on purpose) and new/delete size mismatches (the web engine's own allocator).
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:new_delete_type_mismatch=0:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for s in llvm-symbolizer-15 llvm-symbolizer; do
    if command -v "$s" >/dev/null; then export ASAN_SYMBOLIZER_PATH=$(command -v "$s"); break; fi
done
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
