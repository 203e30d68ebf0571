// vantrel_ladder._native: the C interface of libvantrel-ladder for Python.
// The hot path works on the CPython API directly; pybind11 gives the module
// and its functions. NumPy's arrays are read through the buffer protocol, so
// the module runs without NumPy.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "vantrel/ladder.h"

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace py = pybind11;

namespace {

// The classes the package defines in Python: Row, Result, the failures, and
// the outcomes a Result carries.
struct Types {
    py::object row, result, conversionError, overflowError, completed, noRowEvaluated;
};
Types& TheTypes() {
    static Types* types = new Types();  // lives as long as the interpreter
    return *types;
}

// True and False are integers to Python, and NumPy's bool_ an index, but a
// status given as one is a mistake: it is refused, as a rating given so is.
bool IsBoolean(PyObject* item) {
    return PyBool_Check(item) || std::strcmp(Py_TYPE(item)->tp_name, "numpy.bool_") == 0;
}

// Memory for a batch's copies: a million sheets take tens of megabytes, which
// on small pages cost tens of thousands of page faults. Large blocks ask for
// huge pages, as NumPy's arrays do.
class Block {
public:
    Block() = default;
    explicit Block(std::size_t bytes) {
        constexpr std::size_t kHuge = std::size_t{2} << 20;
        if (bytes >= kHuge) {
            size_ = (bytes + kHuge - 1) / kHuge * kHuge;
            data_ = static_cast<char*>(std::aligned_alloc(kHuge, size_));
#ifdef MADV_HUGEPAGE
            if (data_) madvise(data_, size_, MADV_HUGEPAGE);
#endif
        } else {
            size_ = bytes ? bytes : 1;
            data_ = static_cast<char*>(std::malloc(size_));
        }
        if (!data_) throw std::bad_alloc();
    }
    Block(Block&& other) noexcept : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    Block& operator=(Block&& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        return *this;
    }
    ~Block() { std::free(data_); }
    char* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Holds the sheets of a call and the texts they point into. While the arena
// grows, a text's pointer holds its offset there plus one; Fix() makes it a
// pointer once the arena is complete. Nothing else per text: a batch of a
// million sheets copies no more than it must.
struct Sheets {
    vantrel_ladder_sheet* sheets = nullptr;
    std::size_t count = 0;

    // Uninitialised: each sheet is cleared as it is read.
    void Resize(std::size_t n) {
        block_ = Block(n * sizeof(vantrel_ladder_sheet));
        sheets = reinterpret_cast<vantrel_ladder_sheet*>(block_.Data());
        count = n;
    }
    void AddText(vantrel_ladder_sheet& sheet, int row, const char* text, std::size_t length) {
        // Even an empty text needs an arena to point into: a null pointer
        // would make the row's integer rating count instead.
        if (!arena_.Data() || arena_.Size() - used_ < length) {
            Block grown(std::max(2 * arena_.Size(), used_ + length + 4096));
            if (used_) std::memcpy(grown.Data(), arena_.Data(), used_);
            arena_ = std::move(grown);
        }
        sheet.rating_length[row] = length;
        sheet.rating_text[row] = reinterpret_cast<const char*>(used_ + 1);
        if (length) std::memcpy(arena_.Data() + used_, text, length);
        used_ += length;
    }
    void Fix() {
        for (std::size_t i = 0; i < count; ++i)
            for (const char*& text : sheets[i].rating_text)
                if (text) text = arena_.Data() + (reinterpret_cast<std::uintptr_t>(text) - 1);
    }

private:
    Block block_, arena_;
    std::size_t used_ = 0;
};

// A rating: text as typed, or integer. An integer beyond 32 bits is run as
// its decimal text, which the calculator rejects as ladder-calc does.
void ReadRating(PyObject* item, vantrel_ladder_sheet& sheet, int row, Sheets& into) {
    if (PyUnicode_Check(item)) {
        Py_ssize_t length = 0;
        const char* text = PyUnicode_AsUTF8AndSize(item, &length);
        if (!text) throw py::error_already_set();
        if (std::memchr(text, '\0', static_cast<std::size_t>(length)))
            throw py::value_error("a rating text holds a NUL character");
        into.AddText(sheet, row, text, static_cast<std::size_t>(length));
        return;
    }
    if (IsBoolean(item) || !PyIndex_Check(item))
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
    if (!bytes) throw py::error_already_set();
    into.AddText(sheet, row, bytes, static_cast<std::size_t>(length));
}

void ReadStatus(PyObject* item, vantrel_ladder_sheet& sheet, int row) {
    if (IsBoolean(item) || !PyIndex_Check(item))
        throw py::type_error(std::string("a status is 0 or 1, not ") + Py_TYPE(item)->tp_name);
    py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(item));
    if (!index) throw py::error_already_set();
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (value == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (overflow || (value != 0 && value != 1))
        throw py::value_error("a status is 0 or 1, not " + std::string(py::str(index)));
    sheet.status[row] = static_cast<std::int32_t>(value);
}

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
        ReadRating(items[row], sheet, static_cast<int>(row), into);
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
    sheets.Resize(1);
    ReadSheet(ratings.ptr(), statuses.ptr(), sheets, 0);
    sheets.Fix();
    // About 33 KB, most of it the room for a message: not on the stack of a
    // thread that may be small.
    thread_local std::unique_ptr<vantrel_ladder_result> result(new vantrel_ladder_result);
    const int outcome = vantrel_ladder_process(&sheets.sheets[0], result.get());
    if (outcome == VANTREL_LADDER_INVALID_ARGUMENT) throw py::value_error("a rating text is not valid UTF-8");
    py::list rows = RowsOf(*result);
    if (outcome == VANTREL_LADDER_COMPLETED) return NamedTuple(TheTypes().result, py::make_tuple(rows, TheTypes().completed, py::none()));
    if (outcome == VANTREL_LADDER_NO_ROW_EVALUATED)
        return NamedTuple(TheTypes().result, py::make_tuple(rows, TheTypes().noRowEvaluated,
                                                            py::str(result->message, result->message_length)));
    RaiseFailure(*result, rows);
}

// "sheet at index 7: " before the message of what a batch's sheet got wrong.
[[noreturn]] void RaiseForSheet(py::ssize_t index) {
    const std::string at = "sheet at index " + std::to_string(index) + ": ";
    try {
        throw;
    } catch (const py::type_error& e) {
        throw py::type_error(at + e.what());
    } catch (const py::value_error& e) {
        throw py::value_error(at + e.what());
    } catch (py::error_already_set& e) {
        // The Python API's own errors (a sheet that is no sequence, a text
        // that cannot be UTF-8): their text, under the plain type.
        PyObject* type = e.matches(PyExc_TypeError) ? PyExc_TypeError
                         : e.matches(PyExc_ValueError) || e.matches(PyExc_OverflowError) ? PyExc_ValueError
                                                                                          : nullptr;
        if (!type) throw;
        const std::string text = at + std::string(py::str(e.value()));
        PyErr_SetString(type, text.c_str());
        throw py::error_already_set();
    }
}

// An array of integer ratings, read through the buffer protocol (NumPy's
// arrays, and any other), so the module needs no NumPy of its own.
class IntegerMatrix {
public:
    // False, with nothing held, when the object is no buffer of integers.
    // Ratings come as (sheets, 1 to 4), any other shape refused; statuses
    // as (sheets, 0 to 4), any other shape left to be read as lists.
    bool Open(PyObject* object, bool statuses = false) {
        if (!PyObject_CheckBuffer(object)) return false;
        if (PyObject_GetBuffer(object, &view_, PyBUF_STRIDED_RO | PyBUF_FORMAT) != 0) {
            PyErr_Clear();
            return false;
        }
        open_ = true;
        const char* format = view_.format ? view_.format : "B";
        // Native order only; an array in the other one goes through tolist().
        if (*format == '@' || *format == '=' || (*format == '<' && IsLittleEndian())) ++format;
        const bool single = format[0] != '\0' && format[1] == '\0';
        const std::size_t size = static_cast<std::size_t>(view_.itemsize);
        if (single && std::strchr("bhilqn", format[0])) signed_ = true;
        else if (single && std::strchr("BHILQN", format[0])) signed_ = false;
        else return Close(), false;
        if (size != 1 && size != 2 && size != 4 && size != 8) return Close(), false;
        if (statuses) {
            if (view_.ndim != 2 || view_.shape[1] > 4) return Close(), false;
            return true;
        }
        if (view_.ndim != 2 || view_.shape[1] < 1 || view_.shape[1] > 4)
            throw py::value_error("an array of ratings has the shape (sheets, 1 to 4)");
        return true;
    }
    ~IntegerMatrix() { Close(); }

    py::ssize_t Count() const { return view_.shape[0]; }
    int Rows() const { return static_cast<int>(view_.shape[1]); }

    // Sheet i's ratings: integers of 32 bits as they are, any other as its
    // exact decimal text, which fails to convert as ladder-calc's does.
    void Read(py::ssize_t i, Sheets& into, std::size_t index) const {
        vantrel_ladder_sheet& sheet = into.sheets[index];
        for (int row = 0; row < Rows(); ++row) {
            const char* at = static_cast<const char*>(view_.buf) + i * view_.strides[0] + row * view_.strides[1];
            std::string text;
            if (signed_) {
                const std::int64_t value = Signed(at);
                if (value >= INT32_MIN && value <= INT32_MAX) {
                    sheet.rating[row] = static_cast<std::int32_t>(value);
                    continue;
                }
                text = std::to_string(value);
            } else {
                const std::uint64_t value = Unsigned(at);
                if (value <= INT32_MAX) {
                    sheet.rating[row] = static_cast<std::int32_t>(value);
                    continue;
                }
                text = std::to_string(value);
            }
            into.AddText(sheet, row, text.data(), text.size());
        }
    }

    // Sheet i's statuses, each 0 or 1.
    void ReadStatuses(py::ssize_t i, vantrel_ladder_sheet& sheet) const {
        for (int row = 0; row < Rows(); ++row) {
            const char* at = static_cast<const char*>(view_.buf) + i * view_.strides[0] + row * view_.strides[1];
            if (signed_) {
                const std::int64_t value = Signed(at);
                if (value != 0 && value != 1) throw py::value_error("a status is 0 or 1, not " + std::to_string(value));
                sheet.status[row] = static_cast<std::int32_t>(value);
            } else {
                const std::uint64_t value = Unsigned(at);
                if (value > 1) throw py::value_error("a status is 0 or 1, not " + std::to_string(value));
                sheet.status[row] = static_cast<std::int32_t>(value);
            }
        }
    }

private:
    static bool IsLittleEndian() {
        const std::uint16_t one = 1;
        unsigned char first;
        std::memcpy(&first, &one, 1);
        return first == 1;
    }
    std::int64_t Signed(const char* at) const {
        switch (view_.itemsize) {
            case 1: { std::int8_t v; std::memcpy(&v, at, 1); return v; }
            case 2: { std::int16_t v; std::memcpy(&v, at, 2); return v; }
            case 4: { std::int32_t v; std::memcpy(&v, at, 4); return v; }
            default: { std::int64_t v; std::memcpy(&v, at, 8); return v; }
        }
    }
    std::uint64_t Unsigned(const char* at) const {
        switch (view_.itemsize) {
            case 1: { std::uint8_t v; std::memcpy(&v, at, 1); return v; }
            case 2: { std::uint16_t v; std::memcpy(&v, at, 2); return v; }
            case 4: { std::uint32_t v; std::memcpy(&v, at, 4); return v; }
            default: { std::uint64_t v; std::memcpy(&v, at, 8); return v; }
        }
    }
    void Close() {
        if (open_) PyBuffer_Release(&view_);
        open_ = false;
    }

    Py_buffer view_{};
    bool open_ = false;
    bool signed_ = false;
};

void ReadStatuses(PyObject* statuses, vantrel_ladder_sheet& sheet) {
    if (statuses == Py_None) return;
    py::object row = py::reinterpret_steal<py::object>(PySequence_Fast(statuses, "statuses must be sequences"));
    if (!row) throw py::error_already_set();
    const Py_ssize_t n = PySequence_Fast_GET_SIZE(row.ptr());
    if (n > 4) throw py::value_error("at most four statuses");
    PyObject** items = PySequence_Fast_ITEMS(row.ptr());
    for (Py_ssize_t k = 0; k < n; ++k) ReadStatus(items[k], sheet, static_cast<int>(k));
}

// Arrays that are not of integers (texts, objects) come as lists.
py::object AsList(py::handle object) {
    if (object.is_none() || PyList_Check(object.ptr()) || PyTuple_Check(object.ptr()) ||
        !py::hasattr(object, "tolist"))
        return py::reinterpret_borrow<py::object>(object);
    return object.attr("tolist")();
}

// A writable, contiguous buffer of exactly size bytes, held while it is written.
class Output {
public:
    Output(py::handle object, std::size_t size) {
        if (PyObject_GetBuffer(object.ptr(), &view_, PyBUF_WRITABLE | PyBUF_C_CONTIGUOUS) != 0)
            throw py::error_already_set();
        if (static_cast<std::size_t>(view_.len) != size) {
            PyBuffer_Release(&view_);
            throw py::value_error("an output buffer of the wrong size");
        }
    }
    ~Output() { PyBuffer_Release(&view_); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    template <typename T>
    T* As() const {
        return static_cast<T*>(view_.buf);
    }

private:
    Py_buffer view_{};
};

// Sheets a batch runs at a time, so each batch's summaries stay in the
// processor's caches.
constexpr std::size_t kChunk = 1024;

// Every sheet is read first, with the interpreter lock held; the whole batch
// then runs without it, in one stretch. allocate(n) gives the result's arrays
// (written, win, loss, percent, outcome, failed_row: bool (n, 4), int32
// (n, 4) three times, int8 (n,) twice, as contiguous writable buffers).
// Returns (those arrays, the messages).
py::object ProcessMany(py::handle ratings, py::handle statuses, py::function allocate) {
    IntegerMatrix integers;
    const bool integerArray = integers.Open(ratings.ptr());
    py::object ratingList, fastRatings, fastStatuses;
    PyObject** ratingItems = nullptr;
    PyObject** statusItems = nullptr;
    py::ssize_t count = 0;
    if (integerArray) {
        count = integers.Count();
    } else {
        ratingList = AsList(ratings);
        fastRatings = py::reinterpret_steal<py::object>(
            PySequence_Fast(ratingList.ptr(), "ratings must be a sequence of sheets' ratings"));
        if (!fastRatings) throw py::error_already_set();
        count = PySequence_Fast_GET_SIZE(fastRatings.ptr());
        ratingItems = PySequence_Fast_ITEMS(fastRatings.ptr());
    }
    // Statuses in an array of integers are read where they lie, as ratings are.
    IntegerMatrix statusArray;
    const bool statusIntegers = statusArray.Open(statuses.ptr(), true);
    if (statusIntegers && statusArray.Count() != count)
        throw py::value_error("as many sheets of statuses as of ratings");
    py::object statusList = statusIntegers ? py::object(py::none()) : AsList(statuses);
    if (!statusList.is_none()) {
        fastStatuses = py::reinterpret_steal<py::object>(
            PySequence_Fast(statusList.ptr(), "statuses must be a sequence of sheets' statuses"));
        if (!fastStatuses) throw py::error_already_set();
        if (PySequence_Fast_GET_SIZE(fastStatuses.ptr()) != count)
            throw py::value_error("as many sheets of statuses as of ratings");
        statusItems = PySequence_Fast_ITEMS(fastStatuses.ptr());
    }

    const std::size_t n = static_cast<std::size_t>(count);
    Sheets all;
    all.Resize(n);
    for (py::ssize_t i = 0; i < count; ++i) {
        const std::size_t j = static_cast<std::size_t>(i);
        try {
            if (integerArray) {
                std::memset(&all.sheets[j], 0, sizeof all.sheets[j]);
                integers.Read(i, all, j);
            } else {
                ReadSheet(ratingItems[i], Py_None, all, j);
            }
            if (statusIntegers) statusArray.ReadStatuses(i, all.sheets[j]);
            else if (statusItems) ReadStatuses(statusItems[i], all.sheets[j]);
        } catch (...) {
            RaiseForSheet(i);
        }
    }
    all.Fix();

    // The result's arrays come from the caller (NumPy's where it is there).
    py::tuple arrays = allocate(count);
    if (arrays.size() != 6) throw py::value_error("allocate gives six arrays");
    const Output written(arrays[0], 4 * n), win(arrays[1], 16 * n), loss(arrays[2], 16 * n),
        percent(arrays[3], 16 * n), outcome(arrays[4], n), failedRow(arrays[5], n);
    auto* w = written.As<std::uint8_t>();
    auto* wp = win.As<std::int32_t>();
    auto* lp = loss.As<std::int32_t>();
    auto* pp = percent.As<std::int32_t>();
    auto* o = outcome.As<std::int8_t>();
    auto* f = failedRow.As<std::int8_t>();
    // The messages of the sheets that did not complete, in sheet order.
    std::vector<std::pair<std::size_t, std::string>> messages;
    std::size_t invalid = n;
    bool outOfMemory = false;
    {
        py::gil_scoped_release release;
        std::vector<vantrel_ladder_summary> summaries(kChunk);
        thread_local std::unique_ptr<vantrel_ladder_result> result(new vantrel_ladder_result);
        for (std::size_t first = 0; first < n && invalid == n && !outOfMemory; first += kChunk) {
            const std::size_t m = std::min(n - first, kChunk);
            if (vantrel_ladder_process_many(&all.sheets[first], m, summaries.data()) < 0) {
                outOfMemory = true;
                break;
            }
            for (std::size_t j = 0; j < m; ++j) {
                const std::size_t i = first + j;
                const vantrel_ladder_summary& s = summaries[j];
                if (s.outcome == VANTREL_LADDER_INVALID_ARGUMENT) {
                    invalid = i;
                    break;
                }
                for (int row = 0; row < 4; ++row) {
                    w[4 * i + row] = (s.rows_written >> row) & 1U;
                    wp[4 * i + row] = s.win_points[row];
                    lp[4 * i + row] = s.loss_points[row];
                    pp[4 * i + row] = s.win_percent[row];
                }
                o[i] = s.outcome;
                f[i] = s.failed_row;
                if (s.outcome == VANTREL_LADDER_COMPLETED) continue;
                // Failures are few: each one's message comes from a run of its own.
                vantrel_ladder_process(&all.sheets[i], result.get());
                messages.emplace_back(i, std::string(result->message, result->message_length));
            }
        }
    }
    if (outOfMemory) throw std::bad_alloc();
    if (invalid != n)
        throw py::value_error("sheet at index " + std::to_string(invalid) + ": a rating text is not valid UTF-8");
    py::list list(count);
    for (py::ssize_t i = 0; i < count; ++i) PyList_SET_ITEM(list.ptr(), i, Py_NewRef(Py_None));
    for (const auto& [i, message] : messages) {
        PyObject* text = PyUnicode_DecodeUTF8(message.data(), static_cast<Py_ssize_t>(message.size()), nullptr);
        if (!text) throw py::error_already_set();
        PyList_SetItem(list.ptr(), static_cast<Py_ssize_t>(i), text);
    }
    return py::make_tuple(arrays, list);
}

// A season of the C interface, for vantrel_ladder.replay: names in and
// out as str, a refusal given back as its message (the package raises it
// with the game it names).
class Season {
public:
    explicit Season(std::int32_t start) : season_(vantrel_ladder_season_new(start)) {
        if (!season_) throw std::bad_alloc();
    }
    ~Season() { vantrel_ladder_season_free(season_); }
    Season(const Season&) = delete;
    Season& operator=(const Season&) = delete;

    void Follow(const std::vector<std::string>& names) {
        std::vector<const char*> pointers;
        for (const std::string& name : names) pointers.push_back(Name(name));
        Check(vantrel_ladder_season_follow(season_, pointers.data(), pointers.size()));
    }

    // None, or the refusal's message.
    py::object CarryOver(const std::string& name, std::int32_t rating, std::int64_t games, std::int64_t wins,
                         std::int64_t losses, std::int64_t disconnects) {
        vantrel_ladder_standing player{};
        player.player = name.c_str();
        player.player_length = name.size();
        player.rating = rating;
        player.games = games;
        player.wins = wins;
        player.losses = losses;
        player.disconnects = disconnects;
        return Outcome(vantrel_ladder_season_carry_over(season_, &player, message_, sizeof message_));
    }

    py::object Play(const std::optional<std::string>& id, const std::vector<std::string>& players,
                    const std::optional<std::string>& winner, const std::vector<std::string>& disconnected) {
        players_.clear();
        disconnected_.clear();
        for (const std::string& name : players) players_.push_back(Name(name));
        for (const std::string& name : disconnected) disconnected_.push_back(Name(name));
        const vantrel_ladder_game game{id ? Name(*id) : nullptr, players_.data(), players_.size(),
                                       winner ? Name(*winner) : nullptr, disconnected_.data(), disconnected_.size()};
        return Outcome(vantrel_ladder_season_play(season_, &game, nullptr, message_, sizeof message_));
    }

    // (rank, player, rating, change, games, wins, losses, disconnects, status 0/1) per player.
    py::list Standings() const {
        std::vector<vantrel_ladder_standing> rows(vantrel_ladder_season_players(season_));
        const ptrdiff_t n = vantrel_ladder_season_standings(season_, rows.data(), rows.size());
        if (n < 0) throw std::bad_alloc();
        py::list out;
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
            const vantrel_ladder_standing& r = rows[i];
            out.append(py::make_tuple(r.rank, py::str(r.player, r.player_length), r.rating, r.change, r.games, r.wins,
                                      r.losses, r.disconnects, r.status));
        }
        return out;
    }

    py::list History(const std::string& name) const {
        const ptrdiff_t n = vantrel_ladder_season_history(season_, Name(name), nullptr, 0);
        std::vector<vantrel_ladder_point> points(static_cast<std::size_t>(std::max<ptrdiff_t>(n, 0)));
        vantrel_ladder_season_history(season_, name.c_str(), points.data(), points.size());
        py::list out;
        for (const vantrel_ladder_point& point : points) out.append(py::make_tuple(point.game, point.rating));
        return out;
    }

    py::str Svg(std::size_t top) const {
        const ptrdiff_t n = vantrel_ladder_season_svg(season_, top, nullptr, 0);
        if (n < 0) throw std::bad_alloc();
        std::string svg(static_cast<std::size_t>(n) + 1, '\0');
        vantrel_ladder_season_svg(season_, top, svg.data(), svg.size());
        svg.pop_back();
        return py::str(svg);
    }

private:
    static const char* Name(const std::string& name) {
        if (name.find('\0') != std::string::npos) throw py::value_error("a name holds a NUL character");
        return name.c_str();
    }
    void Check(int outcome) const {
        if (outcome == VANTREL_LADDER_OUT_OF_MEMORY) throw std::bad_alloc();
        if (outcome == VANTREL_LADDER_INVALID_ARGUMENT)
            throw py::value_error(message_[0] ? std::string(message_) : std::string("an invalid name"));
        if (outcome != VANTREL_LADDER_COMPLETED && outcome != VANTREL_LADDER_REFUSED)
            throw std::runtime_error("the season failed unexpectedly");
    }
    py::object Outcome(int outcome) const {
        Check(outcome);
        if (outcome == VANTREL_LADDER_COMPLETED) return py::none();
        return py::str(message_);
    }

    vantrel_ladder_season* season_;
    std::vector<const char*> players_, disconnected_;
    char message_[VANTREL_LADDER_MESSAGE_SIZE] = {};
};

}  // namespace

PYBIND11_MODULE(_native, m) {
    m.doc() = "The C interface of libvantrel-ladder (use the package vantrel_ladder).";
    m.def("set_types", [](py::object row, py::object result, py::object conversionError, py::object overflowError,
                          py::object completed, py::object noRowEvaluated) {
        TheTypes() = Types{row, result, conversionError, overflowError, completed, noRowEvaluated};
    });
    m.def("process", &Process, py::arg("ratings"), py::arg("statuses") = py::none(),
          "process(ratings, statuses=None) -> Result\n\n"
          "Runs the calculator's Process command on one sheet. ratings: one to four\n"
          "ratings, each a text as typed (\"1500\", \" $5DC\") or an integer; missing ones\n"
          "are \"0\". statuses: as many 0 (fewer than 30 games) or 1 (more than 30),\n"
          "missing ones 0. Returns a Result: rows, four entries, a Row or None; outcome\n"
          "(COMPLETED, or NO_ROW_EVALUATED for a sheet without a match); message.\n"
          "Raises ConversionError or FloatOverflowError, each with message and rows.");
    m.def("process_many", &ProcessMany, py::arg("ratings"), py::arg("statuses"), py::arg("allocate"));
    m.def("library_version", [] { return std::string(vantrel_ladder_version()); });
    // A batch row's texts, made from its numbers as a run makes them.
    m.def("row_texts", [](std::int32_t win, std::int32_t loss, std::int32_t percent) {
        vantrel_ladder_row row{};
        row.win_points = win;
        row.loss_points = loss;
        row.win_percent = percent;
        vantrel_ladder_row_texts(&row);
        return py::make_tuple(py::str(row.win_text), py::str(row.loss_text), py::str(row.prob_text));
    });
    py::class_<Season>(m, "Season")
        .def(py::init<std::int32_t>(), py::arg("start"))
        .def("follow", &Season::Follow, py::arg("names"))
        .def("carry_over", &Season::CarryOver, py::arg("name"), py::arg("rating"), py::arg("games"), py::arg("wins"),
             py::arg("losses"), py::arg("disconnects"))
        .def("play", &Season::Play, py::arg("id"), py::arg("players"), py::arg("winner"), py::arg("disconnected"))
        .def("standings", &Season::Standings)
        .def("history", &Season::History, py::arg("name"))
        .def("svg", &Season::Svg, py::arg("top"));
}
