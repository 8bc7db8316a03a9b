; CALL &4600 never returns: only Escape stops it.
; nasm -f bin LOOP.ASM -o LOOP.BIN
bits 16
org 4600h
        jmp $
