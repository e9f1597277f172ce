// Writes the workbook of bench/excel.sh: ROWS x 20 columns of text, whole
// numbers, decimals and dates, the same every time (libxlsxwriter).
//
//   make_book OUT.xlsx [ROWS] [--inline]
//
// With --inline the text is written into the cells (t="inlineStr", as
// writers that stream do) instead of into the shared strings.
#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_book OUT.xlsx [ROWS] [--inline]\n");
        return 2;
    }
    const long rows = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 50000;
    lxw_workbook_options options = {};
    // Rows written as they come: libxlsxwriter keeps no shared strings then.
    options.constant_memory = argc > 3 && std::string(argv[3]) == "--inline" ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(argv[1], &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "数据");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00");
    static const char* kNames[] = {"张伟", "王芳", "李娜", "刘强", "陈静", "杨洋", "赵磊", "黄敏"};
    static const char* kCities[] = {"北京", "上海", "广州", "深圳", "杭州", "成都"};
    unsigned state = 12345;
    auto next = [&state] { return state = state * 1103515245u + 12345u; };
    for (lxw_row_t r = 0; r < static_cast<lxw_row_t>(rows); ++r) {
        for (lxw_col_t c = 0; c < 20; ++c) {
            switch (c % 5) {
                case 0: {
                    std::string text = std::string(kNames[next() % 8]) + kCities[next() % 6] +
                                       std::to_string(next() % 1000);
                    worksheet_write_string(sheet, r, c, text.c_str(), nullptr);
                    break;
                }
                case 1:
                    worksheet_write_number(sheet, r, c, static_cast<double>(next() % 1000000),
                                           nullptr);
                    break;
                case 2:
                    worksheet_write_number(sheet, r, c, (next() % 10000000) / 100.0, money);
                    break;
                case 3:
                    worksheet_write_number(sheet, r, c, 40000 + next() % 8000, date);
                    break;
                default:
                    worksheet_write_number(sheet, r, c, (next() % 100000) / 7.0, nullptr);
                    break;
            }
        }
    }
    return workbook_close(book) == LXW_NO_ERROR ? 0 : 1;
}
