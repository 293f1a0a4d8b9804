object Form32: TForm32
  object MainMenu1: TMainMenu
object L0: TMenuItem
object L1: TMenuItem
object L2: TMenuItem
object L3: TMenuItem
object L4: TMenuItem
object L5: TMenuItem
object L6: TMenuItem
object L7: TMenuItem
object L8: TMenuItem
object L9: TMenuItem
object L10: TMenuItem
object L11: TMenuItem
object L12: TMenuItem
object L13: TMenuItem
object L14: TMenuItem
object L15: TMenuItem
object L16: TMenuItem
object L17: TMenuItem
object L18: TMenuItem
object L19: TMenuItem
object L20: TMenuItem
object L21: TMenuItem
object L22: TMenuItem
object L23: TMenuItem
object L24: TMenuItem
object L25: TMenuItem
object L26: TMenuItem
object L27: TMenuItem
object L28: TMenuItem
object L29: TMenuItem
object L30: TMenuItem
object L31: TMenuItem
object L32: TMenuItem
object L33: TMenuItem
object L34: TMenuItem
object L35: TMenuItem
object L36: TMenuItem
object L37: TMenuItem
object L38: TMenuItem
object L39: TMenuItem
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
