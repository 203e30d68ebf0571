import os
import shutil
import sys

import pytest

# The random sheets and ladder-calc's answers, shared with the C and npm tests.
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "lib", "tests"))


def pytest_addoption(parser):
    parser.addoption("--ladder-calc", default=shutil.which("ladder-calc"), help="the native ladder-calc")
    parser.addoption("--sheets", type=int, default=3000, help="random sheets compared with ladder-calc")


@pytest.fixture(scope="session")
def ladder_calc(request):
    path = request.config.getoption("--ladder-calc")
    if not path:
        pytest.fail("no ladder-calc: give --ladder-calc")
    return path


@pytest.fixture(scope="session")
def sheet_count(request):
    return request.config.getoption("--sheets")
