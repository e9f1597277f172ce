# fish completion for lanxi(1) and lanxi-gui(1)

set -l commands email mobile excel scan merge
complete -c lanxi -f
complete -c lanxi -n "not __fish_seen_subcommand_from $commands" -a email -d 提取邮箱地址
complete -c lanxi -n "not __fish_seen_subcommand_from $commands" -a mobile -d 提取手机号码
complete -c lanxi -n "not __fish_seen_subcommand_from $commands" -a excel -d 导出工作表为文本
complete -c lanxi -n "not __fish_seen_subcommand_from $commands" -a scan -d 遍历目录后逐个处理
complete -c lanxi -n "not __fish_seen_subcommand_from $commands" -a merge -d 合并文本文件
complete -c lanxi -n "not __fish_seen_subcommand_from $commands" -s V -l version -d 显示版本
complete -c lanxi -s h -l help -d 显示帮助

set -l runs email mobile excel scan
complete -c lanxi -n "__fish_seen_subcommand_from $runs" -l out -x -a "(__fish_complete_directories)" -d 结果保存目录
complete -c lanxi -n "__fish_seen_subcommand_from $runs" -l interval -x -d 停顿（毫秒）
complete -c lanxi -n "__fish_seen_subcommand_from $runs" -s j -l jobs -x -d 同时处理的文件数
complete -c lanxi -n "__fish_seen_subcommand_from $runs" -s q -l quiet -d 不写汇总行
complete -c lanxi -n "__fish_seen_subcommand_from $runs" -l report -r -F -d 每个输入一行的报告
complete -c lanxi -n "__fish_seen_subcommand_from email mobile excel" -l files-from -r -F -d 名字每行一个的名单
complete -c lanxi -n "__fish_seen_subcommand_from email mobile excel" -l files0-from -r -F -d 名字以NUL分隔的名单
complete -c lanxi -n "__fish_seen_subcommand_from email mobile excel merge" -F
complete -c lanxi -n "__fish_seen_subcommand_from scan" -l mode -x -a "email mobile excel" -d 扫描模式
complete -c lanxi -n "__fish_seen_subcommand_from scan" -x -a "(__fish_complete_directories)"
complete -c lanxi -n "__fish_seen_subcommand_from scan" -l documents -d "也选出文档（excel 模式：.ods 表格）"
complete -c lanxi -n "__fish_seen_subcommand_from excel scan" -l encoding -x -a "gbk utf-8" -d 文本编码
complete -c lanxi -n "__fish_seen_subcommand_from merge" -l output -r -F -d 输出文件
complete -c lanxi -n "__fish_seen_subcommand_from merge" -l encoding -x -a "utf-8 gbk" -d 输出编码
complete -c lanxi -n "__fish_seen_subcommand_from merge" -l memory -x -d 可用的内存
complete -c lanxi -n "__fish_seen_subcommand_from merge" -l sorted -d 输入都已是合并结果

complete -c lanxi-gui -f
complete -c lanxi-gui -s h -l help -d 显示帮助
complete -c lanxi-gui -s V -l version -d 显示版本
