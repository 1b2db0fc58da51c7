"""Kolvane's runtime for Python programs.

Every operation of Kolvane's public headers, under its own name and with its header's comment as
its docstring (``help(kolvane.t_Plot)``). Write a function that takes no arguments and hand it to
``kolvane.run`` from your script::

    import kolvane

    def hallo():
        kolvane.t_InitWindow(0, 24, 40, 12, 16, "MenloBold 16x32.font")
        kolvane.t_WindowCenter(0)
        kolvane.t_WindowFront(0)
        kolvane.t_Print(0, "Hallo!")
        kolvane.t_GetKey(0)
        kolvane.t_QuitProgram(0)

    kolvane.run(hallo)

Strings are ``str``, byte strings ``bytes``, numbers ``int``. The runtime's variables are
attributes of the module: the flags (``kolvane.t_EventAvailable``), the program's routines, which
may be set to any callable (``kolvane.t_MouseHandler = on_click``), and the three queues
(``kolvane.t_MouseEventQueue.popleft()``), each changed under its own lock.
"""
import os as _os
import sys as _sys
import types as _types

from . import _kolvane
from ._kolvane import *  # noqa: F401,F403  the operations and records
from ._kolvane import ProgramEnd, run  # noqa: F401

# Installed, the module lies in <prefix>/lib/python3/dist-packages/kolvane: the fonts and sounds
# are the installation's, wherever its prefix was copied or moved.
_here = _os.path.dirname(_os.path.abspath(__file__))
_kolvane._set_install_header(_os.path.join(_here, "..", "..", "..", "..", "include", "kolvane", "run.h"))
# In the build tree it lies beside the bundle that the build made.
_build_resources = _os.path.join(_here, "..", "..", "Kolvane.app", "Contents", "Resources")
if "KOLVANE_RESOURCES" not in _os.environ and _os.path.isdir(_build_resources):
    _os.environ["KOLVANE_RESOURCES"] = _os.path.normpath(_build_resources)


class _Queue:
    """One of the runtime's event queues, oldest first; every call takes the queue's lock."""

    def __init__(self, name):
        self._name = name
        self._len = getattr(_kolvane, "_%s_len" % name)
        self.popleft = getattr(_kolvane, "_%s_popleft" % name)
        self.append = getattr(_kolvane, "_%s_append" % name)
        self.clear = getattr(_kolvane, "_%s_clear" % name)
        self._list = getattr(_kolvane, "_%s_list" % name)

    def __len__(self):
        return self._len()

    def __bool__(self):
        return self._len() > 0

    def __iter__(self):
        return iter(self._list())

    def __repr__(self):
        return "<kolvane.%s: %d events>" % (self._name, self._len())


_FLAGS = (
    "t_EventAvailable", "t_MouseEventAvailable", "t_MenuEventAvailable", "t_MouseLeftPressed",
    "t_MouseRightPressed", "t_KeyPressed", "t_CapsLockPressed", "t_ShiftPressed", "t_ControlPressed",
    "t_OptionPressed", "t_CommandPressed", "t_FnPressed",
)
_ROUTINES = ("t_MouseHandler", "t_MenuHandler", "t_WindowActionHandler")
_TABLES = ("uppercasetable", "lowercasetable", "hexdigits", "digitvalues")
_QUEUES = {name: _Queue(name) for name in ("t_EventQueue", "t_MouseEventQueue", "t_MenuEventQueue")}


def _variable(getter, setter=None, doc=None):
    return property(lambda self: getter(), (lambda self, value: setter(value)) if setter else None, doc=doc)


class _Module(_types.ModuleType):
    """The module with the runtime's variables as attributes."""


_docs = _kolvane._docs()
for _name in _FLAGS:
    setattr(_Module, _name, _variable((lambda n: lambda: _kolvane._flag(n))(_name),
                                      (lambda n: lambda v: _kolvane._set_flag(n, bool(v)))(_name), _docs.get(_name)))
for _name in _ROUTINES:
    setattr(_Module, _name, _variable((lambda n: lambda: _kolvane._routine(n))(_name),
                                      (lambda n: lambda v: _kolvane._set_routine(n, v))(_name), _docs.get(_name)))
for _name in _TABLES:
    setattr(_Module, _name, _variable((lambda n: lambda: _kolvane._table(n))(_name), doc=_docs.get(_name)))
for _name, _queue in _QUEUES.items():
    setattr(_Module, _name, _variable((lambda q: lambda: q)(_queue), doc=_docs.get(_name)))
for _name in ("openprompt", "chooseprompt"):
    setattr(_Module, _name, _variable((lambda n: lambda: _kolvane._prompt(n))(_name),
                                      (lambda n: lambda v: _kolvane._set_prompt(n, v))(_name), _docs.get(_name)))
_Module.t_ProgramWindow = _variable(_kolvane._program_window, doc=_docs.get("t_ProgramWindow"))
_Module.t_CurrentEvent = _variable(_kolvane._current_event, doc=_docs.get("t_CurrentEvent"))
_Module.toolsready = _variable(_kolvane._tools_ready, doc=_docs.get("toolsready"))
del _name, _queue, _docs

_sys.modules[__name__].__class__ = _Module
