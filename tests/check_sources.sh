#!/usr/bin/env bash
# Three rules of the source tree:
#  1. below the shell, only ui/ folders may use Qt Widgets (services stay headless);
#  2. screens reach the database only through their area's services: nothing under a
#     ui/ folder includes the store;
#  3. sources, tests, scripts and file names speak of the program itself, never of the
#     document it was planned from.
set -u
root=${1:-.}
cd "$root" || exit 2
status=0

widgets=$(grep -rlE '#include *<(Qt(Widgets|PrintSupport)/)?(Q(Widget|Dialog|MessageBox|MainWindow|Application|AbstractButton|LineEdit|PushButton|Label|Layout|VBoxLayout|HBoxLayout|GridLayout|FormLayout|TableView|TreeView|ComboBox|CheckBox|MenuBar|Menu|ToolBar|StatusBar|PrintPreviewDialog|PrintDialog|FileDialog|InputDialog|SplashScreen)|QtWidgets)>' src \
          | grep -vE '(^|/)(ui|shell)/')
if [ -n "$widgets" ]; then
  echo "Widget headers outside ui/ folders and the shell:"
  echo "$widgets"
  status=1
fi

screensOnStore=$(grep -rlE '#include *"store/' src --include='*.h' --include='*.cpp' | grep -E '(^|/)ui/')
if [ -n "$screensOnStore" ]; then
  echo "Screens that include the store instead of calling their area's services:"
  echo "$screensOnStore"
  status=1
fi

# The words are spelt with a bracket so that this file does not match itself.
pattern='sp[e]cification|\bsp[e]c\b|\bp[a]rts? [0-9]+\.[0-9]'
mentions=$(grep -rniE "$pattern" --exclude-dir=build --exclude-dir=.git --exclude='*.md' \
           src tests bench scripts cmake CMakeLists.txt run.sh test.sh .ci 2>/dev/null)
names=$(find src tests bench scripts cmake templates -print 2>/dev/null | grep -iE '(^|[^a-z])sp[e]c([^a-z]|ification|$)|p[a]rt[-_ ]?[0-9]+[._-][0-9]')
if [ -n "$mentions$names" ]; then
  echo "Sources that mention the planning document or its sections:"
  [ -n "$mentions" ] && echo "$mentions"
  [ -n "$names" ] && echo "$names"
  status=1
fi

[ $status -eq 0 ] && echo "source rules hold"
exit $status
