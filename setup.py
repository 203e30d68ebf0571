"""Builds the Python module vantrel_ladder with the project's CMake (the
engine, libvantrel-ladder and the module), then puts the module and the
library it calls into the package. Metadata: pyproject.toml."""

import os
import shutil
import subprocess
import sys
import sysconfig

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = os.path.join(HERE, "build", "python-%s" % sysconfig.get_config_var("SOABI"))
        subprocess.run(["cmake", "-S", HERE, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                        "-DLADDER_BUILD_QT=OFF", "-DBUILD_TESTING=OFF", "-DLADDER_BUILD_PYTHON=ON",
                        "-DLADDER_PYTHON_EXECUTABLE=" + sys.executable], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", build, "--target", "vantrel_ladder_python"], check=True)
        target = os.path.dirname(os.path.abspath(self.get_ext_fullpath(ext.name)))
        os.makedirs(target, exist_ok=True)
        shutil.copy2(os.path.join(build, "python", "vantrel_ladder", os.path.basename(self.get_ext_fullpath(ext.name))),
                     target)
        # The module finds the library beside itself (its run path is $ORIGIN).
        shutil.copy2(os.path.join(build, "lib", "libvantrel-ladder.so.1"), target)


setup(ext_modules=[Extension("vantrel_ladder._native", sources=[])], cmdclass={"build_ext": CMakeBuild})
