// vantrel_ladder._native: the C interface of libvantrel-ladder for Python.
// The hot path works on the CPython API directly; pybind11 gives the module,
// its functions and NumPy's arrays.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "vantrel/ladder.h"

namespace py = pybind11;

namespace {

// The classes the package defines in Python: Row, Result, and the failures.
struct Types {
    py::object row, result, conversionError, overflowError;
};
Types& TheTypes() {
    static Types* types = new Types();  // lives as long as the interpreter
    return *types;
}

// A rating: text as typed, or integer. An integer beyond 32 bits is run as
// its decimal text, which the calculator rejects as ladder-calc does.
// Texts are copied into arena (offset kept), as pointers are only set once it
// has stopped growing.
void ReadRating(PyObject* item, vantrel_ladder_sheet& sheet, int row, std::string& arena,
                std::vector<std::pair<std::size_t, int>>& textsAt, std::size_t sheetIndex) {
    if (PyUnicode_Check(item)) {
        Py_ssize_t length = 0;
        const char* text = PyUnicode_AsUTF8AndSize(item, &length);
        if (!text) throw py::error_already_set();
        if (std::memchr(text, '\0', static_cast<std::size_t>(length)))
            throw py::value_error("a rating text holds a NUL character");
        sheet.rating_length[row] = static_cast<std::size_t>(length);
        sheet.rating_text[row] = reinterpret_cast<const char*>(arena.size() + 1);  // set later
        textsAt.emplace_back(sheetIndex, row);
        arena.append(text, static_cast<std::size_t>(length));
        return;
    }
    if (PyBool_Check(item) || !PyIndex_Check(item))
        throw py::type_error(std::string("a rating is a text or an integer, not ") + Py_TYPE(item)->tp_name);
    py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(item));
    if (!index) throw py::error_already_set();
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (!overflow && value >= INT32_MIN && value <= INT32_MAX) {
        sheet.rating[row] = static_cast<std::int32_t>(value);
        return;
    }
    PyErr_Clear();
    py::str text = py::str(index);
    Py_ssize_t length = 0;
    const char* bytes = PyUnicode_AsUTF8AndSize(text.ptr(), &length);
    sheet.rating_length[row] = static_cast<std::size_t>(length);
    textsAt.emplace_back(sheetIndex, row);
    arena.append(bytes, static_cast<std::size_t>(length));
}

void ReadStatus(PyObject* item, vantrel_ladder_sheet& sheet, int row) {
    if (!PyIndex_Check(item))
        throw py::type_error(std::string("a status is 0 or 1, not ") + Py_TYPE(item)->tp_name);
    const long value = PyLong_AsLong(item);
    if (value == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (value != 0 && value != 1) throw py::value_error("a status is 0 or 1");
    sheet.status[row] = static_cast<std::int32_t>(value);
}

// Holds the sheets of a call and the texts they point into.
struct Sheets {
    std::vector<vantrel_ladder_sheet> sheets;
    std::string arena;
    std::vector<std::pair<std::size_t, int>> textsAt;  // (sheet, row) of each text, in arena order

    // Points each text into the arena, now that it is complete.
    void Fix() {
        std::size_t at = 0;
        for (const auto& [index, row] : textsAt) {
            vantrel_ladder_sheet& sheet = sheets[index];
            sheet.rating_text[row] = arena.data() + at;
            at += sheet.rating_length[row];
        }
    }
};

void ReadSheet(PyObject* ratings, PyObject* statuses, Sheets& into, std::size_t index) {
    vantrel_ladder_sheet& sheet = into.sheets[index];
    std::memset(&sheet, 0, sizeof sheet);
    // A text is a sequence of its characters, and never meant as one.
    if (PyUnicode_Check(ratings)) throw py::type_error("ratings is a sequence of ratings, not one text");
    py::object fast = py::reinterpret_steal<py::object>(PySequence_Fast(ratings, "ratings must be a sequence"));
    if (!fast) throw py::error_already_set();
    const Py_ssize_t count = PySequence_Fast_GET_SIZE(fast.ptr());
    if (count < 1 || count > 4) throw py::value_error("one to four ratings");
    PyObject** items = PySequence_Fast_ITEMS(fast.ptr());
    for (Py_ssize_t row = 0; row < count; ++row)
        ReadRating(items[row], sheet, static_cast<int>(row), into.arena, into.textsAt, index);
    if (statuses == Py_None) return;
    py::object fastStatus = py::reinterpret_steal<py::object>(PySequence_Fast(statuses, "statuses must be a sequence"));
    if (!fastStatus) throw py::error_already_set();
    const Py_ssize_t statusCount = PySequence_Fast_GET_SIZE(fastStatus.ptr());
    if (statusCount > 4) throw py::value_error("at most four statuses");
    PyObject** statusItems = PySequence_Fast_ITEMS(fastStatus.ptr());
    for (Py_ssize_t row = 0; row < statusCount; ++row) ReadStatus(statusItems[row], sheet, static_cast<int>(row));
}

// Row and Result are named tuples: made as tuples of their class, without a
// call into Python.
py::object NamedTuple(const py::object& type, const py::object& values) {
    PyObject* args = PyTuple_Pack(1, values.ptr());
    if (!args) throw py::error_already_set();
    PyObject* made = PyTuple_Type.tp_new(reinterpret_cast<PyTypeObject*>(type.ptr()), args, nullptr);
    Py_DECREF(args);
    if (!made) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(made);
}

py::object RowObject(const vantrel_ladder_row& row) {
    PyObject* texts = PyTuple_New(3);
    PyTuple_SET_ITEM(texts, 0, PyUnicode_FromString(row.win_text));
    PyTuple_SET_ITEM(texts, 1, PyUnicode_FromString(row.loss_text));
    PyTuple_SET_ITEM(texts, 2, PyUnicode_FromString(row.prob_text));
    PyObject* values = PyTuple_New(4);
    PyTuple_SET_ITEM(values, 0, PyLong_FromLong(row.win_points));
    PyTuple_SET_ITEM(values, 1, PyLong_FromLong(row.loss_points));
    PyTuple_SET_ITEM(values, 2, PyLong_FromLong(row.win_percent));
    PyTuple_SET_ITEM(values, 3, texts);
    return NamedTuple(TheTypes().row, py::reinterpret_steal<py::object>(values));
}

py::list RowsOf(const vantrel_ladder_result& result) {
    py::list rows(4);
    for (int row = 0; row < 4; ++row) {
        if (result.rows_written & (1U << row)) rows[row] = RowObject(result.rows[row]);
        else rows[row] = py::none();
    }
    return rows;
}

[[noreturn]] void RaiseFailure(const vantrel_ladder_result& result, py::list rows) {
    py::str message(result.message, result.message_length);
    const py::object& type =
        result.outcome == VANTREL_LADDER_CONVERSION_ERROR ? TheTypes().conversionError : TheTypes().overflowError;
    if (result.outcome == VANTREL_LADDER_OUT_OF_MEMORY) throw std::bad_alloc();
    if (result.outcome != VANTREL_LADDER_CONVERSION_ERROR && result.outcome != VANTREL_LADDER_FLOAT_OVERFLOW) {
        // Other arithmetic failures are not known to occur.
        PyErr_SetObject(PyExc_ArithmeticError, message.ptr());
        throw py::error_already_set();
    }
    py::object failure = type(message, rows, result.failed_row);
    PyErr_SetObject(type.ptr(), failure.ptr());
    throw py::error_already_set();
}

py::object Process(py::handle ratings, py::handle statuses) {
    Sheets sheets;
    sheets.sheets.resize(1);
    ReadSheet(ratings.ptr(), statuses.ptr(), sheets, 0);
    sheets.Fix();
    // About 33 KB, most of it the room for a message: not on the stack of a
    // thread that may be small.
    thread_local std::unique_ptr<vantrel_ladder_result> result(new vantrel_ladder_result);
    const int outcome = vantrel_ladder_process(&sheets.sheets[0], result.get());
    if (outcome == VANTREL_LADDER_INVALID_ARGUMENT) throw py::value_error("a rating text is not valid UTF-8");
    py::list rows = RowsOf(*result);
    if (outcome != VANTREL_LADDER_COMPLETED) RaiseFailure(*result, rows);
    return NamedTuple(TheTypes().result, py::make_tuple(rows));
}

// Integer ratings from rows first to first + n of a NumPy array of shape
// (sheets, k), k from 1 to 4, into the chunk's sheets.
void ReadIntegerArray(const py::detail::unchecked_reference<std::int64_t, 2>& view, py::ssize_t first,
                      std::size_t n, Sheets& into) {
    for (std::size_t j = 0; j < n; ++j) {
        vantrel_ladder_sheet& sheet = into.sheets[j];
        std::memset(&sheet, 0, sizeof sheet);
        for (py::ssize_t row = 0; row < view.shape(1); ++row) {
            const std::int64_t value = view(first + static_cast<py::ssize_t>(j), row);
            if (value >= INT32_MIN && value <= INT32_MAX) {
                sheet.rating[row] = static_cast<std::int32_t>(value);
            } else {
                const std::string text = std::to_string(value);
                sheet.rating_length[row] = text.size();
                into.textsAt.emplace_back(j, static_cast<int>(row));
                into.arena += text;
            }
        }
    }
}

void ReadStatuses(PyObject* statuses, vantrel_ladder_sheet& sheet) {
    if (statuses == Py_None) return;
    py::object row = py::reinterpret_steal<py::object>(PySequence_Fast(statuses, "statuses must be sequences"));
    if (!row) throw py::error_already_set();
    const Py_ssize_t n = PySequence_Fast_GET_SIZE(row.ptr());
    if (n > 4) throw py::value_error("at most four statuses");
    PyObject** items = PySequence_Fast_ITEMS(row.ptr());
    for (Py_ssize_t k = 0; k < n; ++k) ReadStatus(items[k], sheet, static_cast<int>(k));
}

// Sheets go through in chunks that stay in the processor's caches: each is
// read with the interpreter lock held, run without it, and written out.
constexpr std::size_t kChunk = 1024;

py::object ProcessMany(py::handle ratings, py::handle statuses, py::handle manyResultType) {
    py::ssize_t count = 0;
    const bool ratingsArray = py::isinstance<py::array>(ratings);
    char kind = 0;
    if (ratingsArray) kind = py::reinterpret_borrow<py::array>(ratings).dtype().kind();
    const bool integerArray = kind == 'i' || kind == 'u';
    py::object ratingList = py::reinterpret_borrow<py::object>(ratings);
    if (ratingsArray && !integerArray) ratingList = ratings.attr("tolist")();
    py::object statusList = py::reinterpret_borrow<py::object>(statuses);
    if (py::isinstance<py::array>(statuses)) statusList = statuses.attr("tolist")();

    py::array_t<std::int64_t, py::array::c_style | py::array::forcecast> integers;
    py::object fastRatings;
    PyObject** ratingItems = nullptr;
    if (integerArray) {
        py::array array = py::reinterpret_borrow<py::array>(ratings);
        if (array.ndim() != 2 || array.shape(1) < 1 || array.shape(1) > 4)
            throw py::value_error("an array of ratings has the shape (sheets, 1 to 4)");
        integers = py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>::ensure(array);
        count = array.shape(0);
    } else {
        fastRatings = py::reinterpret_steal<py::object>(
            PySequence_Fast(ratingList.ptr(), "ratings must be a sequence of sheets' ratings"));
        if (!fastRatings) throw py::error_already_set();
        count = PySequence_Fast_GET_SIZE(fastRatings.ptr());
        ratingItems = PySequence_Fast_ITEMS(fastRatings.ptr());
    }
    py::object fastStatuses;
    PyObject** statusItems = nullptr;
    if (!statusList.is_none()) {
        fastStatuses = py::reinterpret_steal<py::object>(
            PySequence_Fast(statusList.ptr(), "statuses must be a sequence of sheets' statuses"));
        if (!fastStatuses) throw py::error_already_set();
        if (PySequence_Fast_GET_SIZE(fastStatuses.ptr()) != count)
            throw py::value_error("as many sheets of statuses as of ratings");
        statusItems = PySequence_Fast_ITEMS(fastStatuses.ptr());
    }

    py::array_t<bool> written({count, py::ssize_t{4}});
    py::array_t<std::int32_t> win({count, py::ssize_t{4}}), loss({count, py::ssize_t{4}}),
        percent({count, py::ssize_t{4}});
    py::array_t<std::int8_t> outcome(count), failedRow(count);
    py::list messages(count);
    auto w = written.mutable_unchecked<2>();
    auto wp = win.mutable_unchecked<2>(), lp = loss.mutable_unchecked<2>(), pp = percent.mutable_unchecked<2>();
    auto o = outcome.mutable_unchecked<1>();
    auto f = failedRow.mutable_unchecked<1>();

    Sheets chunk;
    chunk.sheets.resize(kChunk);
    std::vector<vantrel_ladder_summary> summaries(kChunk);
    thread_local std::unique_ptr<vantrel_ladder_result> result(new vantrel_ladder_result);
    for (py::ssize_t first = 0; first < count; first += static_cast<py::ssize_t>(kChunk)) {
        const std::size_t n = static_cast<std::size_t>(std::min<py::ssize_t>(count - first, kChunk));
        chunk.arena.clear();
        chunk.textsAt.clear();
        if (integerArray) ReadIntegerArray(integers.unchecked<2>(), first, n, chunk);
        for (std::size_t j = 0; j < n; ++j) {
            const py::ssize_t i = first + static_cast<py::ssize_t>(j);
            if (!integerArray) ReadSheet(ratingItems[i], Py_None, chunk, j);
            if (statusItems) ReadStatuses(statusItems[i], chunk.sheets[j]);
        }
        chunk.Fix();
        ptrdiff_t completed;
        {
            py::gil_scoped_release release;
            completed = vantrel_ladder_process_many(chunk.sheets.data(), n, summaries.data());
        }
        if (completed < 0) throw std::bad_alloc();
        for (std::size_t j = 0; j < n; ++j) {
            const py::ssize_t i = first + static_cast<py::ssize_t>(j);
            const vantrel_ladder_summary& s = summaries[j];
            if (s.outcome == VANTREL_LADDER_INVALID_ARGUMENT)
                throw py::value_error("sheet " + std::to_string(i + 1) + ": a rating text is not valid UTF-8");
            for (int row = 0; row < 4; ++row) {
                w(i, row) = (s.rows_written >> row) & 1U;
                wp(i, row) = s.win_points[row];
                lp(i, row) = s.loss_points[row];
                pp(i, row) = s.win_percent[row];
            }
            o(i) = s.outcome;
            f(i) = s.failed_row;
            if (s.outcome == VANTREL_LADDER_COMPLETED) {
                PyList_SET_ITEM(messages.ptr(), i, Py_NewRef(Py_None));
                continue;
            }
            // Failures are few: each one's message comes from a run of its own.
            vantrel_ladder_process(&chunk.sheets[j], result.get());
            PyObject* message =
                PyUnicode_DecodeUTF8(result->message, static_cast<Py_ssize_t>(result->message_length), nullptr);
            if (!message) throw py::error_already_set();
            PyList_SET_ITEM(messages.ptr(), i, message);
        }
    }
    return py::reinterpret_borrow<py::object>(manyResultType)(written, win, loss, percent, outcome, failedRow,
                                                              messages);
}

}  // namespace

PYBIND11_MODULE(_native, m) {
    m.doc() = "The C interface of libvantrel-ladder (use the package vantrel_ladder).";
    m.def("set_types", [](py::object row, py::object result, py::object conversionError, py::object overflowError) {
        TheTypes() = Types{row, result, conversionError, overflowError};
    });
    m.def("process", &Process, py::arg("ratings"), py::arg("statuses") = py::none(),
          "process(ratings, statuses=None) -> Result\n\n"
          "Runs the calculator's Process command on one sheet. ratings: one to four\n"
          "ratings, each a text as typed (\"1500\", \" $5DC\") or an integer; missing ones\n"
          "are \"0\". statuses: as many 0 (fewer than 30 games) or 1 (more than 30),\n"
          "missing ones 0. Returns a Result whose rows are four entries, a Row or None.\n"
          "Raises ConversionError or FloatOverflowError, each with message and rows.");
    m.def("process_many", &ProcessMany, py::arg("ratings"), py::arg("statuses"), py::arg("result_type"));
    m.def("library_version", [] { return std::string(vantrel_ladder_version()); });
}
