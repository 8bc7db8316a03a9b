; CALL &4700 reaches an invalid opcode (UD2) after one good instruction.
; nasm -f bin BAD.ASM -o BAD.BIN
bits 16
org 4700h
        nop
        ud2
